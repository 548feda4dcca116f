qv_test(qv_test DIR qv LINKS qv)
