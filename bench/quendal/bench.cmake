# The second family's thread against our drive-support library: the round
# trip of a value read on a running thread, and the cost of one oscilloscope
# sample of four channels.
qv_bench(quendal_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/quendal/quendal_bench.cpp LINKS quendal)
add_dependencies(quendal_bench drivesupport drivesupport_copies)
