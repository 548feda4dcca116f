file(GLOB model_bench_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/model/*.cpp)
if(model_bench_srcs)
  qv_bench(model_bench SOURCES ${model_bench_srcs} LINKS model)
endif()
