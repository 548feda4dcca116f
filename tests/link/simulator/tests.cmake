# The simulated drive and its protocol-library binding: the model's cycle on
# an injected clock, the answers of every table, a simulator connection, and
# communication threads reading while the main thread steps (ThreadSanitizer).
# The wxWidgets environment (timers need an application object) is the
# threads tests' one.
qv_test(link_simulator_test DIR link/simulator LINKS link LABELS tsan)
if(TARGET link_simulator_test)
  target_sources(link_simulator_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
endif()
