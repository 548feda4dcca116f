qv_test(qvx_gui_test DIR qvxgui LINKS qvx qvtestsupport GUI NOMAIN)
