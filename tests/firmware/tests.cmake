# Firmware update: the image digest (checked against md5sum), S-record files
# (against srec_cat) and the TFTP client (against tftpd-hpa and atftpd on
# loopback; scripts/fetch-atftpd.sh unpacks atftpd into build/tools).
qv_test(firmware_test DIR firmware LINKS firmware qvtestsupport)
set_property(TEST firmware_test APPEND PROPERTY ENVIRONMENT
  "QV_ATFTPD=${PROJECT_SOURCE_DIR}/build/tools/atftpd/usr/sbin/atftpd")
# The update dialog under Xvfb against the drive emulator over its pty, with
# a file made by srec_cat; the GUI application object is the dialog tests'.
qv_test(firmware_dialog_test DIR firmware/dialog LINKS firmware driveemu_harness qvtestsupport qvtestdesktop GUI NOMAIN)
if(TARGET firmware_dialog_test)
  target_sources(firmware_dialog_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvxgui/main.cpp)
  add_dependencies(firmware_dialog_test spfqz spfqz_copies driveemu)
  target_compile_definitions(firmware_dialog_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
