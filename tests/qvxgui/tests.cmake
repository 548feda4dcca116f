qv_test(qvx_gui_test DIR qvxgui LINKS qvx GUI NOMAIN)
