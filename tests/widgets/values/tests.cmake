qv_test(widgets_values_test DIR widgets/values LINKS widgets qvtestsupport GUI NOMAIN)
# Its popups take the keyboard and follow activation: no other window test
# may take the display's focus meanwhile.
set_tests_properties(widgets_values_test PROPERTIES RUN_SERIAL TRUE)
