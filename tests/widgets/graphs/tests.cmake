# Gauges, meters, bar and x/y graphs, LED, gradient button, task bar, tip
# window, transparent statics and the drag start monitor, as real windows of
# a GUI application under Xvfb; owner-drawn controls also drawn into memory.
qv_test(widgets_graphs_test DIR widgets/graphs LINKS widgets qvtestsupport GUI NOMAIN)
