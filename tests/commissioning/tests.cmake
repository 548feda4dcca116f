# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.

# The self-commissioning wizard's course against a fake drive on a fake
# clock, and what its pages decide to show.
qv_test(selfcom_controller_test DIR commissioning/selfcommissioning/controller LINKS commissioning)
