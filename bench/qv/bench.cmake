file(GLOB qv_bench_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qv/*.cpp)
if(qv_bench_srcs)
  qv_bench(qv_bench SOURCES ${qv_bench_srcs} LINKS qv)
endif()
