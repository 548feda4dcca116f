# The widget library's windows and helpers under a real GUI application
# object, run under Xvfb; configurations are temporary, displays made up
# where placement is tested.
qv_test(widgets_test DIR widgets LINKS widgets qvtestsupport qvtestdesktop GUI NOMAIN)
