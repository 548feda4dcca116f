file(GLOB qvx_bench_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qvx/*.cpp)
if(qvx_bench_srcs)
  qv_bench(qvx_bench SOURCES ${qvx_bench_srcs} LINKS qvx)
endif()
