# The oscilloscope model's updates (incremental, full, unchanged) for 1k to
# 393k rows at 1000 x 600 pixels, and the device-side diagram drawn into a
# bitmap from a full store (needs a display; skipped without one), and the
# data export of a full recording beside Python's csv writer.
qv_bench(scope_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scope/scopedata_bench.cpp LINKS scope)
