# The chart kit: slice maths and layout alone, the shared slice data, and
# the pie and bar charts as real windows under Xvfb and drawn into memory.
qv_test(widgets_charts_test DIR widgets/charts LINKS widgets qvtestsupport GUI NOMAIN)
if(TARGET widgets_charts_test)
  # The graphs' application object with its running event loop.
  target_sources(widgets_charts_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/widgets/graphs/main.cpp)
endif()
