# The upload worker of the Ethernet update against tftpd-hpa on loopback, its
# events handled on the test's thread while it runs (also a thread test).
qv_test(firmware_threads_test DIR firmware/threads LINKS firmware qvtestsupport LABELS tsan)
