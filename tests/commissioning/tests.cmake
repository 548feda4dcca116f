# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.
