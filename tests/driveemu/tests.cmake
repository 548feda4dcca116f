# The drive emulator's demonstration-drive model, called directly.
qv_test(driveemu_test DIR driveemu LINKS driveemu_core)
