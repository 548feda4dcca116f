#!/usr/bin/env python3
"""Writes the description tables of the demonstration drive and the drive
emulator's data file from tools/demodrive/drivedata.py.

Output (paths relative to the repository):
  resources/valueinfo.csv, resources/zelmorpc.devicetexts.csv,
  resources/zelmorpc.customdevicetexts.csv, resources/EtherCatDataTypes.csv,
  resources/controlstop.png, developer/actualvalues.csv,
  tools/driveemu/data/demodrive.tsv, files/01.52.defaultrss

The CSV tables are what the program's readers take: UTF-16LE with byte-order
mark, TAB-separated, CR LF line ends, quotes only where a field needs them.
The emulator file is UTF-8 text, described in docs/demo-drive.md. The
factory-settings file is a device parameter file of the program (header,
then a ZIP archive with one stored UTF-16LE XML entry, XOR-ed with the
device kind's content key): the group-2 parameters as the drive leaves the
factory, each with every property its record gives when the drive is read
(names, menu group, unit, limits), named by the firmware version (01.52) and
the board type (RSS). The simulated drive's document is this file.

  generate.py           write the files
  generate.py --check   fail when a checked-in file differs from what would be written
  generate.py --summary print how many items each group has
"""
import decimal
import io
import pathlib
import struct
import sys
import zipfile
import zlib
from xml.sax.saxutils import quoteattr

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, str(HERE))
import drivedata as D  # noqa: E402

# Group keywords of the description tables and their group numbers.
KEYWORDS = {
    "actvalue": 6, "actvalint": 7, "actvalintsigned": 36, "actvalint8": 20, "input": 3,
    "output": 8, "opdata": 4, "eoldata": 5, "infoanalog": 9, "voltmeasure": 10, "version": 12,
    "control": 13, "parameter": 2, "mmi": 14, "sto": 21, "lutdata": 25, "macaddress": 29,
    "iotdata": 30, "simvalue": 34,
}
LANGUAGES = ["English (United States)|en_US", "Deutsch (Deutschland)|de_DE"]
NAME_FIELD = 16      # bytes of a record name, ISO 8859-1
UNIT_FIELD = 8       # bytes of a record unit
# Tables the drive uses for something else than one actual value each.
RESERVED_TABLES = {1, 2, 3, 9, 40, 42, 66, 80, 83, 84, 85, 89, 90, 108, 114, 115, 116, 121, 133,
                   153, 154, 155, 179, 186, 187, 188, 196, 197, 199, 200, 203, 204, 205, 206,
                   211, 213, 214, 215, 216, 224, 225, 227, 230, 232, 242}


class DataError(Exception):
    pass


def obj_id(obj):
    return KEYWORDS[obj.keyword] << 16 | obj.index


def by_id():
    return {obj_id(o): o for o in D.OBJECTS}


# --- Number texts ---------------------------------------------------------------

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def fmt_f32(x):
    """Shortest decimal text that reads back as the same 32-bit float."""
    v = f32(x)
    if v == 0:
        return "0"
    for digits in range(1, 10):
        text = f"{v:.{digits}g}"
        if f32(float(text)) == v:
            return f"{decimal.Decimal(text):f}"  # plain notation: 400, not 4e+02
    raise DataError(f"float {x} has no text")


# --- CSV tables -----------------------------------------------------------------

def quote(field):
    field = str(field)
    if any(c in field for c in ("\t", '"', "\n", "'")) or field[:1].isspace() or field[-1:].isspace():
        return '"' + field.replace('"', '""') + '"'
    return field


def csv_bytes(rows, trim=False):
    def fields(row):
        row = [quote(f) for f in row]
        while trim and row and row[-1] == "":
            row.pop()  # a row may end early: absent columns count as empty
        return row
    text = "".join("\t".join(fields(row)) + "\r\n" for row in rows)
    return b"\xff\xfe" + text.encode("utf-16-le")


def version_fields(since, until):
    fields = ["", "", "", ""]
    if since:
        fields[0:2] = [str(since[0]), str(since[1])]
    if until:
        fields[2:4] = [str(until[0]), str(until[1])]
    return fields


def opt(value):
    return "" if value is None else str(value)


def valueinfo():
    rows = [["Keyword", "Index", "Label", "Unit", "Precision", "Group index",
             "Min. version major", "Min. version minor", "Max. version major", "Max. version minor"]]
    for p in sorted(D.PARAMETERS, key=lambda p: p.index):
        rows.append(["parameter", p.index, p.en, p.unit, p.prec, p.gi] + version_fields(p.since, None))
        if p.nods:
            rows.append(["nodatasets", p.index, p.en])
    for o in D.OBJECTS:
        rows.append([o.keyword, o.index, o.en, o.unit, opt(o.prec), opt(o.gi)]
                    + version_fields(o.since, o.until))
    return csv_bytes(rows, trim=True)


def devicetexts():
    rows = [["Keyword", "Index", "Value"] + LANGUAGES]
    for fg, en, de in D.MENU_GROUPS:
        rows.append(["group", fg, "", en, de])
    first_user = {}
    for p in sorted(D.PARAMETERS, key=lambda p: p.index):
        rows.append(["parameter", p.index, "", p.en, p.de])
        if p.table is None:
            continue
        if p.table in first_user:
            rows.append(["copypvalues", p.index, first_user[p.table]])
        else:
            first_user[p.table] = p.index
            rows += [["pvalue", p.index, v, en, de] for v, en, de in D.TABLES[p.table]]
    for m in D.MMI:
        rows.append(["mmi", m[0], "", m[3], m[4]])
    for o in D.OBJECTS:
        rows.append([o.keyword, o.index, "", o.en, o.de])
        if o.keyword == "actvalint" and o.index in D.ACTVALINT_TABLES:
            rows += [["actvalint_tab", o.index, v, en, de]
                     for v, en, de in D.TABLES[D.ACTVALINT_TABLES[o.index]]]
    rows += [["apperror", n, "", en, de] for n, en, de in D.APP_ERRORS]
    rows += [["pwrerror", n, "", en, de] for n, en, de in D.POWER_ERRORS]
    rows += [["actstate", n, "", en, de] for n, en, de in D.STATES]
    return csv_bytes(rows)


def customdevicetexts():
    # Customer overrides of the device texts go here; the demo drive has none.
    return csv_bytes([["Keyword", "Index", "Value"] + LANGUAGES])


def ethercat_types():
    rows = [["Direction", "Value", "Data type"]]
    rows += [["Prozessda In", v, t] for v, t in sorted(D.ETHERCAT_IN.items())]
    rows += [["Prozessda Out", v, t] for v, t in sorted(D.ETHERCAT_OUT.items())]
    return csv_bytes(rows)


def actualvalues():
    rows = [["Index", "Label", "Unit", "Precision"]]
    rows += [[i, label, unit, prec] for i, label, unit, prec, _ in D.DEVELOPER_VALUES]
    return csv_bytes(rows)


# --- Factory-settings file ------------------------------------------------------------

FILE_TAG = b"qvXDPV1"
DEVICE_FILE_MARKER = b"*TZ*"
DEVICE_FILE_KEY = 0x5A          # the device kind's content key (src/documents/zelmor/zelmorfileformat.h)
BOARD_SUFFIXES = {2: "rs", 3: "rsr", 4: "rss", 5: "rd1"}
BOARD_NAMES = {1: "R", 2: "RS", 3: "RSR", 4: "RSS", 5: "RD1"}


def factory_settings_name():
    return "files/%02x.%02x.default%s" % (D.FIRMWARE[0], D.FIRMWARE[1], BOARD_SUFFIXES.get(D.BOARD_TYPE, ""))


def record_properties(p):
    """The properties a parameter gets from its record when the program reads
    the drive (the emulator's record of param_line below), in the record's
    order: its names, menu group and page, number in the group, unit, access
    levels, limits and both data-set values, the numbers as the drive sends
    them (32-bit floats, an IPv4 address as an unsigned number)."""
    if p.unit == "ipv4":
        lo, hi, value2, value = 0.0, 4294967295.0, float(p.value2), float(p.value)
    else:
        lo, hi, value2, value = (f32(x) for x in (p.lo, p.hi, p.value2, p.value))
    return [("unit", "string", p.unit), ("group", "long", str(p.fg & 31)), ("index", "long", str(p.index)),
            ("group_index", "long", str(p.gi)), ("ucsel", "long", str(p.fg >> 5)),
            ("pwl_rd", "long", str(p.rd)), ("pwl_wr", "long", str(p.wr)), ("status", "long", "0"),
            ("def_name", "string", p.def_name), ("usr_name", "string", p.usr_name),
            ("value", "double", repr(value)), ("limit_lo", "double", repr(lo)),
            ("limit_hi", "double", repr(hi)), ("value_2", "double", repr(value2))]


def factory_settings():
    def prop(key, kind, value):
        return '<property key="%s" type="%s" value=%s/>' % (key, kind, quoteattr(value))

    items = []
    version = "%02x.%02x" % D.FIRMWARE
    # The drive's feature flags as the program keeps them in a device file
    # (character 8 x byte + bit), so a document of this file (the simulated
    # drive's) has the features the drive reports over the link.
    features = "".join("1" if (D.FEATURE_FLAGS.get(i, 0) >> j) & 1 else "0" for i in range(64) for j in range(8))
    for oid, props in ((0x5000C, [prop("value", "string", BOARD_NAMES[D.BOARD_TYPE])]),
                       (0xC0001, [prop("value", "string", version)]),
                       (0x230002, [prop("value", "string", features)])):
        items.append('<parameter id="#%08x"><property-map>%s</property-map></parameter>' % (oid, "".join(props)))
    for p in sorted(D.PARAMETERS, key=lambda p: p.index):
        items.append('<parameter id="#%08x"><property-map>%s</property-map></parameter>'
                     % (2 << 16 | p.index, "".join(prop(*f) for f in record_properties(p))))
    xml = '<Device type="Zelmor"><parameterlist>%s</parameterlist></Device>' % "".join(items)
    buf = io.BytesIO()
    # Stored, with a fixed time: the same bytes on every machine.
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        info = zipfile.ZipInfo("file.xml", date_time=(2024, 1, 1, 0, 0, 0))
        z.writestr(info, b"\xff\xfe" + xml.encode("utf-16-le"))
    return FILE_TAG + DEVICE_FILE_MARKER + bytes(b ^ DEVICE_FILE_KEY for b in buf.getvalue())


# --- Picture of the "manual control off" button -----------------------------------

def stop_png(size=32):
    """A red disc with a white stop square, anti-aliased by 4x4 supersampling."""
    def coverage(x, y, inside):
        hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return hits / 16.0

    c = size / 2.0
    disc = lambda x, y: (x - c) ** 2 + (y - c) ** 2 <= (c - 1) ** 2  # noqa: E731
    half = size * 0.17
    square = lambda x, y: abs(x - c) <= half and abs(y - c) <= half  # noqa: E731
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # filter: none
        for x in range(size):
            a = coverage(x, y, disc)
            w = coverage(x, y, square)
            r, g, b = (round(200 + 55 * w), round(16 + 239 * w), round(16 + 239 * w))
            raw += bytes((r, g, b, round(255 * a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- The drive's tables -------------------------------------------------------------

def bcd_ok(b):
    return (b >> 4) <= 9 and (b & 15) <= 9


def ident2():
    i = D.IDENT2
    rec = bytearray(32)
    rec[0:2] = bytes(i["hardware_version"])
    rec[2:4] = bytes(i["software_version"])
    rec[4:6] = bytes(i["power_unit_hardware"])
    rec[6] = i["order_variant"]
    rec[7:11] = bytes(i["order_number"])
    rec[11:16] = i["serial_1"].encode("latin-1").ljust(5, b"\0")[:5]
    rec[16:24] = i["serial_2"].encode("latin-1").ljust(8, b"\0")[:8]
    rec[28] = D.BOARD_TYPE
    rec[29:31] = bytes(i["power_code"])
    rec[31] = i["voltage_class"]
    for k in list(range(0, 11)) + [29, 30, 31]:
        if not bcd_ok(rec[k]):
            raise DataError(f"identification byte {k} is not BCD")
    return bytes(rec)


def ident89():
    rec = bytearray(40)
    for offset, (major, minor) in ((0, D.FIRMWARE), (8, D.POWER_UNIT_FIRMWARE), (24, D.BOOT_LOADER)):
        rec[offset:offset + 2] = bytes((minor, major))  # little-endian word, major in the high byte
    return bytes(rec)


def feature_flags():
    rec = bytearray(64)
    for byte, bits in D.FEATURE_FLAGS.items():
        rec[byte] = bits
    return bytes(rec)


def values_of(group):
    return {i & 0xFFFF: o.value for i, o in by_id().items() if i >> 16 == group and o.value is not None}


def pack_f32s(values):
    return b"".join(struct.pack("<f", v) for v in values)


# Record layouts: (table, size, [(id, kind, offset, bit)]) with kind "bit", "bits6"
# (bits 8-13), "u32" or "f32".
RECORDS = [
    (66, 24, [(0x30001, "bit", 0, 0), (0x30002, "bit", 0, 1), (0x30003, "bit", 0, 2),
              (0x30004, "bit", 0, 3), (0x30005, "bit", 0, 4), (0x30007, "bit", 0, 6),
              (0x30008, "bit", 0, 7), (0x30009, "bits6", 0, 8), (0x3000F, "bit", 0, 14),
              (0x30010, "bit", 0, 15), (0x30023, "f32", 4, 0), (0x30021, "f32", 8, 0),
              (0x30022, "f32", 12, 0), (0x30024, "f32", 16, 0)]),
    (85, 28, [(0x40001, "u32", 0, 0), (0x40002, "u32", 4, 0), (0x40003, "u32", 8, 0),
              (0x40004, "f32", 12, 0), (0x40005, "f32", 16, 0), (0x40006, "f32", 20, 0),
              (0x40007, "f32", 24, 0)]),
    (187, 4, [(0x80001, "bit", 0, 0), (0x80002, "bit", 0, 1), (0x80003, "bit", 0, 2),
              (0x80004, "bit", 0, 3), (0x80005, "bit", 0, 4), (0x80006, "bit", 0, 5),
              (0x80007, "bit", 0, 6)]),
    (115, 24, [(0x90001, "f32", 0, 0), (0x90002, "f32", 4, 0), (0x90003, "f32", 8, 0),
               (0x90004, "f32", 12, 0), (0x90007, "f32", 16, 0), (0x90008, "f32", 20, 0)]),
    (84, 12, [(0xA0001, "f32", 0, 0), (0xA0002, "f32", 4, 0), (0xA0003, "f32", 8, 0)]),
    (188, 4, [(0x150011, "bit", 0, 16), (0x150012, "bit", 0, 17)]),
]


def build_record(size, layout, objects, notes):
    rec = bytearray(size)
    for ident, kind, offset, bit in layout:
        value = objects[ident].value
        if kind == "f32":
            rec[offset:offset + 4] = struct.pack("<f", value)
            notes.append((ident, "f32", fmt_f32(value), f"offset {offset}"))
            continue
        word = struct.unpack_from("<I", rec, offset)[0]
        if kind == "u32":
            word = int(value)
            where, typ = f"offset {offset}", "u32"
        elif kind == "bits6":
            word |= (int(value) & 0x3F) << bit
            where, typ = f"offset {offset} bits {bit}-{bit + 5}", "u32"
        else:
            word |= (1 << bit) if value else 0
            where, typ = f"offset {offset} bit {bit}", "bool"
        struct.pack_into("<I", rec, offset, word)
        notes.append((ident, typ, str(int(value)), where))
    return bytes(rec)


def status_tables():
    """The records of the status windows and of self-commissioning (groups 27,
    30, 32, 33, 34): [(table, bytes)]."""
    if len(D.COMMISSIONING_RESULTS) > 16 or len(D.PUMPS) != 6 or len(D.STAT_TEMPERATURES) != 9 \
            or len(D.STAT_CLASSES) != 4 or any(len(c) != 7 for c in D.STAT_CLASSES) or len(D.STAT_COUNTERS) != 15:
        raise DataError("a status record has the wrong number of items")
    rating = struct.pack("<iff", *D.RATING)
    pairs = D.COMMISSIONING_RESULTS + [(0xFFFF, 0.0)] * (16 - len(D.COMMISSIONING_RESULTS))
    results = struct.pack("<16H", *(n for n, _ in pairs)) + pack_f32s(v for _, v in pairs)
    words = lambda values: struct.pack(f"<{len(values)}I", *values)
    column = lambda k: [p[k] for p in D.PUMPS]
    pumps = (words(column(0)) + bytes(column(1)) + bytes(6) + bytes(6) + bytes((column(2)[0], column(2)[1]))
             + bytes(column(3)) + bytes(2) + words(column(4)) + words(column(5)) + pack_f32s(column(6)))
    if len(pumps) != 124:
        raise DataError("the multi-pump record is not 124 bytes")
    tables = [(40, rating), (42, results), (203, pumps), (204, words(D.STAT_TEMPERATURES)),
              (205, words(D.STAT_CLASSES[0] + D.STAT_CLASSES[1])),
              (206, words(D.STAT_CLASSES[2] + D.STAT_CLASSES[3])), (242, words(D.STAT_COUNTERS))]
    tables += [(t, struct.pack("<f", v)) for t, v in sorted(D.SIMULATION_VALUES.items())]
    return tables


def emulator_tables():
    """[(table, bytes)] of plain table reads and [(id, type, value, where)] notes."""
    objects = by_id()
    tables = [(2, ident2()), (89, ident89()), (230, feature_flags())] + status_tables()
    notes = []
    for table, size, layout in RECORDS:
        rec_notes = []
        tables.append((table, build_record(size, layout, objects, rec_notes)))
        notes += [(i, t, v, f"table {table} {w}") for i, t, v, w in rec_notes]
        if table == 187:
            # Drives without single output bits answer one byte per output.
            old = bytes(1 if objects[0x80001 + k].value else 0 for k in range(4))
            tables.append((114, old))
    singles = []
    for index, value in values_of(6).items():
        singles.append((index, struct.pack("<f", value), 0x60000 | index, "f32", fmt_f32(value)))
    for index, _, _, _, value in D.DEVELOPER_VALUES:
        singles.append((index, struct.pack("<f", value), 0x60000 | index, "f32", fmt_f32(value)))
    for index, value in values_of(7).items():
        singles.append((index, struct.pack("<I", value), 0x70000 | index, "u32", str(value)))
    for index, value in values_of(20).items():
        singles.append((index, bytes((value,)), 0x140000 | index, "u8", str(value)))
    seen = {}
    for table, data, ident, typ, text in singles:
        if table in RESERVED_TABLES and ident != 0x70058:
            raise DataError(f"id {ident:#x} would be read from table {table}, which serves another record")
        if table in seen:
            raise DataError(f"ids {seen[table]:#x} and {ident:#x} share table {table}")
        seen[table] = ident
        tables.append((table, data))
        notes.append((ident, typ, text, f"table {table}"))
    return sorted(tables), sorted(notes)


def operating_points():
    points = []
    for k in range(20):
        if k < len(D.HISTORY):
            h = D.HISTORY[k]
            rec = struct.pack("<3I12fI", *h[0:3], *h[3:15], h[15])
        else:
            rec = struct.pack("<3I12fI", 0xFFFFFFFF, 0, 0, *([0.0] * 12), 1)
        points.append((k, rec))
    return points


def counter_pages():
    counts = bytearray(128)
    for number, count in D.ERROR_COUNTS.items():
        struct.pack_into("<H", counts, 2 + 2 * number, count)
    return [(1, 0x01007300, bytes(counts[:64])), (1, 0x01007340, bytes(counts[64:]))]


# --- Emulator data file ----------------------------------------------------------------

def record_text(text, size, what):
    try:
        raw = text.encode("latin-1")
    except UnicodeEncodeError:
        raise DataError(f"{what}: '{text}' is not ISO 8859-1")
    if len(raw) > size:
        raise DataError(f"{what}: '{text}' is longer than {size} bytes")
    if "\t" in text or "\n" in text:
        raise DataError(f"{what}: '{text}' holds a TAB or line feed")
    return text


def param_line(p):
    what = f"parameter {p.index}"
    fields = ["param", p.index, p.fg & 31, p.fg >> 5, p.rd, p.wr, 0, p.gi,
              record_text(p.def_name, NAME_FIELD, what), record_text(p.usr_name, NAME_FIELD, what),
              record_text(p.unit, UNIT_FIELD, what)]
    if p.unit == "ipv4":
        fields += ["0", "4294967295", str(p.value2), str(p.value)]
    else:
        fields += [fmt_f32(p.lo), fmt_f32(p.hi), fmt_f32(p.value2), fmt_f32(p.value)]
    return fields


def mmi_line(m):
    index, group, gi, en, de, unit, lo, hi, default, value, rd, wr = m
    what = f"MMI entry {index}"
    usr = D.DRIVE_NAME if index == 31 else en
    return ["mmi", index, group, 0, rd, wr, 0, gi, record_text(de, NAME_FIELD, what),
            record_text(usr, NAME_FIELD, what), record_text(unit, UNIT_FIELD, what),
            lo, hi, default, value]


def emulator_file():
    tables, notes = emulator_tables()
    lines = [
        "# The demonstration drive for the drive emulator. Generated by tools/demodrive/generate.py",
        "# from tools/demodrive/drivedata.py: do not edit. Format: docs/demo-drive.md.",
        "format\t1",
        f"drive\tname\t{D.DRIVE_NAME}",
        f"drive\tboard_type\t{D.BOARD_TYPE}",
        f"drive\tfirmware\t{D.FIRMWARE[0]:x}.{D.FIRMWARE[1]:02x}",
        f"drive\tserial\t{D.IDENT2['serial_1']}{D.IDENT2['serial_2']}",
        "# param index menu_group page read write status group_index def_name usr_name unit"
        " limit_lo limit_hi value_2 value",
    ]
    rows = [param_line(p) for p in sorted(D.PARAMETERS, key=lambda p: p.index)]
    rows.append(["# mmi index menu_group page read write status group_index def_name usr_name unit"
                 " limit_lo limit_hi value_def value"])
    rows += [mmi_line(m) for m in sorted(D.MMI)]
    rows.append(["# table number bytes (the answer of a table read)"])
    rows += [["table", t, data.hex()] for t, data in tables]
    rows.append(["# oppoint index bytes (the answer of table 116 for that index)"])
    rows += [["oppoint", k, data.hex()] for k, data in operating_points()]
    rows.append(["# page page address bytes"])
    rows += [["page", page, f"{address:#010x}", data.hex()] for page, address, data in counter_pages()]
    rows.append(["# value id type value place (what the tables above hold, decoded)"])
    rows += [["value", f"{i:#010x}", t, v, w] for i, t, v, w in notes]
    lines += ["\t".join(str(f) for f in row) for row in rows]
    return ("\n".join(lines) + "\n").encode("utf-8")


# --- Consistency of the source -----------------------------------------------------------

def validate():
    indexes = [p.index for p in D.PARAMETERS]
    dup = {i for i in indexes if indexes.count(i) > 1}
    if dup:
        raise DataError(f"parameter indexes given twice: {sorted(dup)}")
    fgs = {fg for fg, _, _ in D.MENU_GROUPS}
    for p in D.PARAMETERS:
        if not 0 <= p.index <= 599 or p.index in (31, 32):
            raise DataError(f"parameter {p.index}: the drive's parameters are 0-599 without 31 and 32")
        if p.fg not in fgs:
            raise DataError(f"parameter {p.index}: menu group {p.fg} has no name")
        if not 0 <= p.gi <= 255:
            raise DataError(f"parameter {p.index}: group index {p.gi} is not one byte")
        for text in (p.en, p.de):
            if len(text) > NAME_FIELD:
                raise DataError(f"parameter {p.index}: '{text}' is longer than {NAME_FIELD} characters")
        if p.table is not None:
            values = [v for v, _, _ in D.TABLES[p.table]]
            if p.value not in values and p.table not in ("pd_out", "pd_in"):
                raise DataError(f"parameter {p.index}: value {p.value} is not in table {p.table}")
            if max(values) > p.hi or min(values) < p.lo:
                raise DataError(f"parameter {p.index}: table {p.table} exceeds the limits")
        elif p.unit != "ipv4" and not p.lo <= p.value <= p.hi:
            raise DataError(f"parameter {p.index}: value {p.value} outside {p.lo}..{p.hi}")
    mmi = sorted(m[0] for m in D.MMI if m[0] != 31)
    if mmi != list(range(len(mmi))):
        raise DataError("MMI entries must run without gaps from 0")
    for m in D.MMI:
        for text in (m[3], m[4]):
            if len(text) > NAME_FIELD:
                raise DataError(f"MMI entry {m[0]}: '{text}' is longer than {NAME_FIELD} characters")
    ids = [obj_id(o) for o in D.OBJECTS]
    dup = {i for i in ids if ids.count(i) > 1}
    if dup:
        raise DataError(f"objects given twice: {[hex(i) for i in sorted(dup)]}")
    for table in D.ACTVALINT_TABLES.values():
        if table not in D.TABLES:
            raise DataError(f"no value table {table}")
    dev = {i for i, *_ in D.DEVELOPER_VALUES}
    if dev & {o.index for o in D.OBJECTS if o.keyword == "actvalue"}:
        raise DataError("developer actual values overlap the described ones")
    for slot_table, types in (("pd_out", D.ETHERCAT_OUT), ("pd_in", D.ETHERCAT_IN)):
        missing = [v for v, _, _ in D.TABLES[slot_table] if v not in types]
        if missing:
            raise DataError(f"process data {missing} of {slot_table} have no EtherCAT data type")
    if len(D.APP_ERRORS) != 31 or len(D.POWER_ERRORS) != 31 or len(D.STATES) != 12:
        raise DataError("error and state texts are incomplete")


def outputs():
    return {
        "resources/valueinfo.csv": valueinfo(),
        "resources/zelmorpc.devicetexts.csv": devicetexts(),
        "resources/zelmorpc.customdevicetexts.csv": customdevicetexts(),
        "resources/EtherCatDataTypes.csv": ethercat_types(),
        "resources/controlstop.png": stop_png(),
        "developer/actualvalues.csv": actualvalues(),
        "tools/driveemu/data/demodrive.tsv": emulator_file(),
        factory_settings_name(): factory_settings(),
    }


def summary():
    groups = {}
    for p in D.PARAMETERS:
        groups[p.fg] = groups.get(p.fg, 0) + 1
    names = {fg: en for fg, en, _ in D.MENU_GROUPS}
    print("parameters by menu group:")
    for fg in sorted(groups):
        print(f"  {fg:2d} {names[fg]}: {groups[fg]}")
    print(f"  total: {len(D.PARAMETERS)}")
    kinds = {}
    for o in D.OBJECTS:
        kinds[o.keyword] = kinds.get(o.keyword, 0) + 1
    print("other items: " + ", ".join(f"{k} {n}" for k, n in kinds.items()))
    print(f"MMI entries: {len(D.MMI)}; value tables: {len(D.TABLES)}; "
          f"developer actual values: {len(D.DEVELOPER_VALUES)}")


def main():
    args = sys.argv[1:]
    try:
        validate()
        files = outputs()
    except DataError as e:
        sys.exit(f"demo drive: {e}")
    if "--summary" in args:
        summary()
        return
    if "--check" in args:
        stale = [name for name, data in files.items()
                 if not (ROOT / name).exists() or (ROOT / name).read_bytes() != data]
        if stale:
            sys.exit("out of date (run tools/demodrive/generate.py): " + ", ".join(stale))
        return
    for name, data in files.items():
        path = ROOT / name
        path.parent.mkdir(parents=True, exist_ok=True)
        tmp = path.with_name(path.name + ".tmp")
        tmp.write_bytes(data)
        tmp.replace(path)


if __name__ == "__main__":
    main()
