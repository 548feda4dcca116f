# The widget library's windows and helpers under a real GUI application
# object, run under Xvfb; configurations are temporary, displays made up
# where placement is tested.
qv_test(widgets_test DIR widgets LINKS widgets qvtestsupport GUI NOMAIN)
# One test moves the real pointer and clicks: no other window test may run
# on the same display meanwhile.
set_tests_properties(widgets_test PROPERTIES RUN_SERIAL TRUE)
