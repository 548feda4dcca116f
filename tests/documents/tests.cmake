# The device documents: listeners, rights, id lists, texts, value changes,
# change rules and formulas on a document without a drive; then the connect,
# read and write road against the drive emulator (TCP and the pty) and the
# simulated drive, with the documents' timers on a fake clock (also run under
# ThreadSanitizer).
qv_test(documents_test DIR documents LINKS documents driveemu_harness NOMAIN LABELS tsan)
if(TARGET documents_test)
  target_compile_definitions(documents_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(documents_test spfqz spfqz_copies driveemu)
  # The connect road's reconnect after a pause once missed its 30 s wait over
  # TCP while every other test ran beside it; it runs alone until that is
  # understood.
  set_tests_properties(documents_test PROPERTIES RUN_SERIAL TRUE)
endif()
