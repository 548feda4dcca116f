file(GLOB firmware_bench_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/firmware/*.cpp)
if(firmware_bench_srcs)
  qv_bench(firmware_bench SOURCES ${firmware_bench_srcs} LINKS firmware)
endif()
