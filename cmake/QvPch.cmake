# Precompiled headers: the standard headers, wxWidgets' and gtest's are
# parsed once per build, not once per source file. A few host targets each
# precompile one set; every library and test program reuses the set of its
# kind (REUSE_FROM). A reused header is valid only for the flags it was made
# with, so each host is built like its users: a static library for the
# libraries, an executable for the test programs (position-independent
# executable code, test-code optimisation), linking what its users link.
#   std      the GUI-free libraries (standard headers)
#   wx       the wxWidgets libraries (standard and wxWidgets headers)
#   std_test / wx_test   test programs (the same plus gtest and gmock)
#   std_bench / wx_bench benchmarks (executables at the build's optimisation)
option(QV_PCH "Precompile the standard, wxWidgets and gtest headers" ON)

set(QV_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits>
  <map> <memory> <mutex> <set> <sstream> <string> <string_view> <thread>
  <utility> <vector>)
set(QV_PCH_WX_HEADERS
  <wx/wx.h> <wx/config.h> <wx/fileconf.h> <wx/filename.h> <wx/grid.h>
  <wx/listctrl.h> <wx/uiaction.h>)
set(QV_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# The host target of one kind, made on first use.
function(_qv_pch_host kind out)
  set(host qvpch_${kind})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/qvpch/${host}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Host of the precompiled headers of kind ${kind}.\n")
  endif()
  set(headers ${QV_PCH_STD_HEADERS})
  set(links Threads::Threads)
  if(kind MATCHES "^wx")
    list(APPEND headers ${QV_PCH_WX_HEADERS})
    list(APPEND links qvwx)
  endif()
  if(kind MATCHES "_test$")
    list(APPEND headers ${QV_PCH_TEST_HEADERS})
    list(APPEND links GTest::gtest GTest::gmock)
    file(WRITE ${src}.main.cpp "int main() { return 0; }\n")
    add_executable(${host} EXCLUDE_FROM_ALL ${src} ${src}.main.cpp)
    qv_test_code(${host})
  elseif(kind MATCHES "_bench$")
    file(WRITE ${src}.main.cpp "int main() { return 0; }\n")
    add_executable(${host} EXCLUDE_FROM_ALL ${src} ${src}.main.cpp)
  else()
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${src})
  endif()
  qv_warnings(${host})
  target_link_libraries(${host} PRIVATE ${links})
  # Our targets compile C++ only, so the headers need no language condition.
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# The kind of a target from what it links: wx when any of them is wxWidgets
# or a library of that kind.
function(qv_pch_kind out)
  set(kind std)
  foreach(l ${ARGN})
    if(l STREQUAL "qvwx")
      set(kind wx)
    elseif(TARGET ${l})
      get_target_property(k ${l} QV_PCH_KIND)
      if(k STREQUAL "wx")
        set(kind wx)
      endif()
    endif()
  endforeach()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# qv_use_pch(target kind): the target compiles with the headers of the kind.
function(qv_use_pch target kind)
  if(NOT QV_PCH)
    return()
  endif()
  _qv_pch_host(${kind} host)
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
