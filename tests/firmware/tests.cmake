# Firmware update: the image digest (checked against md5sum), S-record files
# (against srec_cat) and the TFTP client (against tftpd-hpa and atftpd on
# loopback; scripts/fetch-atftpd.sh unpacks atftpd into build/tools).
qv_test(firmware_test DIR firmware LINKS firmware qvtestsupport)
set_property(TEST firmware_test APPEND PROPERTY ENVIRONMENT
  "QV_ATFTPD=${PROJECT_SOURCE_DIR}/build/tools/atftpd/usr/sbin/atftpd")
