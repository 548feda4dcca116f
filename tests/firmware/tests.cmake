# Firmware update: the image digest (checked against md5sum).
qv_test(firmware_test DIR firmware LINKS firmware qvtestsupport)
