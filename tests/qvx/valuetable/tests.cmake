# Value tables: the pure data class and its text form.
qv_test(qvx_valuetable_test DIR qvx/valuetable LINKS qvx)
