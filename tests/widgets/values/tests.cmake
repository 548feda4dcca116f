qv_test(widgets_values_test DIR widgets/values LINKS widgets qvtestsupport GUI NOMAIN)
