# The one CRC-16/ARC of the program (framing and page records).
qv_test(qv_crc16_test DIR qv/crc16 LINKS qv)
