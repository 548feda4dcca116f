file(GLOB widgets_graphs_bench_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/widgets/graphs/*.cpp)
if(widgets_graphs_bench_srcs)
  qv_bench(widgets_graphs_bench SOURCES ${widgets_graphs_bench_srcs} LINKS widgets)
endif()
