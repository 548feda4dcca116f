"""The demonstration drive of the main family: one source for the description
tables of the program and for the drive emulator.

A 2.2 kW frequency inverter for three-phase 400 V mains (board type RSS,
firmware 1.52) driving a four-pole induction motor (400 V star, 4.9 A,
1430 rpm, 50 Hz) that feeds a pump. Analog input 1 carries a 0-10 V
frequency setpoint, analog input 2 a 4-20 mA pressure sensor (0-10 bar).

Texts come in English and German. Parameter and operator-panel names are at
most 16 characters (the drive's name fields); the drive itself holds the
German name as its default name and the English one as its user name, and
parameter 257 names the language of its default names ("DE").

Everything here is plain data; tools/demodrive/generate.py turns it into the
tables in resources/ and developer/ and into the emulator's data file.
"""

# --- Identity ---------------------------------------------------------------

DRIVE_NAME = "DEMO DRIVE 01"           # user name of MMI entry 31, parameters 70-79/144-153
BLUETOOTH_NAME = "ZD-DEMO-0117"        # user name of parameter 189
BOARD_TYPE = 4                         # "RSS"
FIRMWARE = (0x01, 0x52)                # BCD major, minor: 1.52
POWER_UNIT_FIRMWARE = (0x01, 0x21)     # 1.21
BOOT_LOADER = (0x02, 0x03)             # 2.03

# Identification table 2 (32 bytes); BCD where the field is BCD.
IDENT2 = {
    "hardware_version": (0x02, 0x10),      # bytes 0-1
    "software_version": FIRMWARE,          # bytes 2-3
    "power_unit_hardware": (0x01, 0x30),   # bytes 4-5
    "order_variant": 0x03,                 # byte 6
    "order_number": (0x41, 0x02, 0x22, 0x04),  # bytes 7-10
    "serial_1": "ZD22A",                   # bytes 11-15
    "serial_2": "24000117",                # bytes 16-23
    "power_code": (0x22, 0x00),            # bytes 29-30: 2200 W
    "voltage_class": 0x40,                 # byte 31: 40 (x 10 V)
}

# Feature flags (table 230, 64 bytes): byte -> bits set.
#   0: bits 0+1 complete, 3 output states as single bits, 5 holding-brake output
#   1: bit 2 active data set readable (0x700C2), bit 5 the drive keeps
#      statistics of its use (bit 13: group 30, the utilization window)
#   2: bit 3 extended operating points (bit 19), bit 4 error history can be cleared (bit 20)
#   2: bit 6 self-commissioning with pause steps and result list (bit 22)
#   5: bit 0 the drive's own simulation (bit 40: its values 213-216, the
#      Simulation pane), bit 5 output states from table 187, inputs 7-9 in
#      the input record
#   6: bit 0 self-commissioning rating (bit 48), bit 3 standstill text at the
#      reluctance pause (bit 51), bit 6 self-commissioning progress (bit 54)
#   7: bit 1 progress gauge of the self-commissioning (bit 57)
FEATURE_FLAGS = {0: 0x2B, 1: 0x24, 2: 0x58, 5: 0x21, 6: 0x49, 7: 0x02}

# --- Menu groups (filter group = page * 32 + menu group) --------------------

MENU_GROUPS = [
    (1, "Basic settings", "Grundeinstellungen"),
    (2, "Setpoints", "Sollwerte"),
    (3, "Digital inputs", "Digitaleingänge"),
    (4, "Analog inputs", "Analogeingänge"),
    (5, "Digital outputs", "Digitalausgänge"),
    (6, "Analog output", "Analogausgang"),
    (7, "Protection", "Schutzfunktionen"),
    (8, "Braking", "Bremsen"),
    (9, "Motor data", "Motordaten"),
    (10, "Fieldbus", "Feldbus"),
    (11, "Process controller", "Prozessregler"),
    (12, "Error handling", "Fehlerbehandlung"),
    (13, "Device", "Gerät"),
    (33, "Motor control", "Motorregelung"),
    (34, "Motor model", "Motormodell"),
    (61, "Motor protection", "Motorschutz"),
]

# --- Value tables: name -> [(value, English, German)] -----------------------


def _numbered(first, count, en, de, start=1):
    return [(first + i, f"{en} {start + i}", f"{de} {start + i}") for i in range(count)]


TABLES = {
    "off_on": [(0, "Off", "Aus"), (1, "On", "Ein")],
    "setpoint_source": [
        (0, "Operating panel", "Bedienteil"),
        (1, "Analog input 1", "Analogeingang 1"),
        (2, "Analog input 2", "Analogeingang 2"),
        (3, "Analog input 3", "Analogeingang 3"),
        (4, "Fixed frequencies", "Festfrequenzen"),
        (5, "Motor potentiometer", "Motorpotentiometer"),
        (6, "Fieldbus", "Feldbus"),
        (7, "Process controller", "Prozessregler"),
        (8, "Bluetooth", "Bluetooth"),
    ],
    "enable_source": [(0, "Operating panel", "Bedienteil")]
    + _numbered(1, 6, "Digital input", "Digitaleingang")
    + [
        (7, "DI1 forward, DI2 reverse", "DE1 Rechtslauf, DE2 Linkslauf"),
        (8, "3-wire control DI1-DI3", "3-Draht-Steuerung DE1-DE3"),
        (9, "Fieldbus", "Feldbus"),
        (10, "Fieldbus and DI1", "Feldbus und DE1"),
        (11, "Bluetooth", "Bluetooth"),
        (12, "Enable input", "Freigabeeingang"),
        (13, "Automatic start", "Automatischer Anlauf"),
        (14, "Process controller", "Prozessregler"),
        (15, "PC control", "PC-Steuerung"),
    ],
    "di_source": [(0, "Off", "Aus")]
    + _numbered(1, 6, "Digital input", "Digitaleingang")
    + [(7, "Fieldbus", "Feldbus")],
    "ramp_shape": [(0, "Linear", "Linear"), (1, "S-curve", "S-Kurve")],
    "operating_mode": [
        (0, "Frequency control", "Frequenzsteuerung"),
        (1, "Process control", "Prozessregelung"),
        (2, "Torque control", "Drehmomentregelung"),
        (3, "Fire mode", "Brandfallbetrieb"),
        (4, "Multi-pump", "Mehrpumpenbetrieb"),
    ],
    "stop_mode": [
        (0, "Ramp down", "Rampe"),
        (1, "Coast", "Austrudeln"),
        (2, "DC braking", "Gleichstrombremsung"),
    ],
    "di_logic": [
        (0, "PNP (active high)", "PNP (High-aktiv)"),
        (1, "NPN (active low)", "NPN (Low-aktiv)"),
    ],
    "contact": [
        (0, "Normally open (NO)", "Schließer"),
        (1, "Normally closed (NC)", "Öffner"),
    ],
    "ai_type": [
        (0, "Voltage 0-10 V", "Spannung 0-10 V"),
        (1, "Voltage ±10 V", "Spannung ±10 V"),
        (2, "Current 0/4-20 mA", "Strom 0/4-20 mA"),
    ],
    # Labels are unit texts: the program shows the scaled analog value in them.
    "ai_unit": [
        (0, "%", "%"),
        (1, "Hz", "Hz"),
        (2, "rpm", "1/min"),
        (3, "bar", "bar"),
        (4, "mbar", "mbar"),
        (5, "m³/h", "m³/h"),
        (6, "l/s", "l/s"),
        (7, "°C", "°C"),
        (8, "m", "m"),
        (9, "kPa", "kPa"),
    ],
    "do_function": [
        (0, "Off", "Aus"),
        (1, "Ready", "Betriebsbereit"),
        (2, "Motor running", "Motor läuft"),
        (3, "Fault", "Störung"),
        (4, "No fault", "Keine Störung"),
        (5, "Warning", "Warnung"),
        (6, "Frequency reached", "Frequenz erreicht"),
        (7, "Frequency above threshold", "Frequenz über Schwelle"),
        (8, "Current above threshold", "Strom über Schwelle"),
        (9, "Reverse rotation", "Linkslauf"),
        (10, "Holding brake", "Haltebremse"),
        (11, "Fieldbus", "Feldbus"),
        (12, "Current limit active", "Stromgrenze aktiv"),
        (13, "STO active", "STO aktiv"),
        (14, "Temperature warning", "Temperaturwarnung"),
    ],
    "ao_function": [
        (0, "Off", "Aus"),
        (1, "Output frequency", "Ausgangsfrequenz"),
        (2, "Motor current", "Motorstrom"),
        (3, "Motor voltage", "Motorspannung"),
        (4, "Electrical power", "Elektrische Leistung"),
        (5, "Motor torque", "Motordrehmoment"),
        (6, "Frequency setpoint", "Frequenzsollwert"),
        (7, "Analog input 1", "Analogeingang 1"),
        (8, "Fieldbus", "Feldbus"),
        (9, "Process controller output", "Prozessreglerausgang"),
    ],
    "ao_type": [
        (0, "Voltage 0-10 V", "Spannung 0-10 V"),
        (1, "Current 0-20 mA", "Strom 0-20 mA"),
        (2, "Current 4-20 mA", "Strom 4-20 mA"),
    ],
    "motor_type": [
        (1, "Induction motor", "Asynchronmotor"),
        (2, "PM synchronous motor", "PM-Synchronmotor"),
    ],
    "motor_connection": [(0, "Star", "Stern"), (1, "Delta", "Dreieck")],
    # Codes of the control mode: 1-99 induction motor, 100-199 permanent-magnet
    # motor, 200-299 synchronous reluctance motor.
    "control_mode": [
        (10, "V/f linear", "U/f linear"),
        (20, "V/f quadratic", "U/f quadratisch"),
        (30, "V/f energy saving", "U/f energiesparend"),
        (40, "IM vector control", "ASM-Vektorregelung"),
        (110, "PM vector control", "PM-Vektorregelung"),
        (120, "PM vector control with map", "PM-Vektorregelung mit Kennfeld"),
        (210, "SynRM vector control", "SynRM-Vektorregelung"),
    ],
    "thermal_protection": [
        (0, "Off", "Aus"),
        (1, "I²t model", "I²t-Modell"),
        (2, "PTC input", "PTC-Eingang"),
        (3, "I²t model and PTC", "I²t-Modell und PTC"),
    ],
    "reaction": [(0, "Warning", "Warnung"), (1, "Fault", "Störung")],
    "baud_rate": [
        (0, "9600 baud", "9600 Baud"),
        (1, "19200 baud", "19200 Baud"),
        (2, "38400 baud", "38400 Baud"),
        (3, "57600 baud", "57600 Baud"),
        (4, "115200 baud", "115200 Baud"),
    ],
    "parity": [
        (0, "None (8N1)", "Keine (8N1)"),
        (1, "Even (8E1)", "Gerade (8E1)"),
        (2, "Odd (8O1)", "Ungerade (8O1)"),
    ],
    "timeout_reaction": [
        (0, "Warning only", "Nur Warnung"),
        (1, "Stop with ramp", "Stopp mit Rampe"),
        (2, "Quick stop", "Schnellhalt"),
        (3, "Fault", "Störung"),
    ],
    # Process data slots: 0 (not in the table) leaves a slot unused, so the
    # EtherCAT export skips it.
    "pd_out": [
        (1, "Status word", "Statuswort"),
        (2, "Output frequency", "Ausgangsfrequenz"),
        (3, "Motor current", "Motorstrom"),
        (4, "Motor voltage", "Motorspannung"),
        (5, "DC-link voltage", "Zwischenkreisspannung"),
        (6, "Motor torque", "Motordrehmoment"),
        (7, "Motor speed", "Motordrehzahl"),
        (8, "Electrical power", "Elektrische Leistung"),
        (9, "Error word 1", "Fehlerwort 1"),
        (10, "Error word 2", "Fehlerwort 2"),
        (11, "Digital inputs", "Digitaleingänge"),
        (12, "Analog input 1", "Analogeingang 1"),
        (13, "Analog input 2", "Analogeingang 2"),
        (14, "IGBT temperature", "IGBT-Temperatur"),
        (15, "Process value", "Prozessistwert"),
        (16, "Drive state", "Gerätezustand"),
    ],
    "pd_in": [
        (1, "Control word", "Steuerwort"),
        (2, "Frequency setpoint", "Frequenzsollwert"),
        (3, "Process setpoint", "Prozesssollwert"),
        (4, "Digital outputs", "Digitalausgänge"),
        (5, "Analog output", "Analogausgang"),
        (6, "Torque limit", "Drehmomentgrenze"),
        (7, "Ramp time", "Rampenzeit"),
    ],
    # Sources 0, 1 and 4 are the analog inputs 1, 2 and 3.
    "process_value_source": [
        (0, "Analog input 1", "Analogeingang 1"),
        (1, "Analog input 2", "Analogeingang 2"),
        (2, "Fieldbus", "Feldbus"),
        (4, "Analog input 3", "Analogeingang 3"),
    ],
    "pid_direction": [(0, "Direct", "Direkt"), (1, "Inverse", "Invers")],
    "pump_role": [(0, "Off", "Aus"), (1, "Master", "Master"), (2, "Slave", "Slave")],
    "second_master": [
        (0, "None", "Keiner"),
        (1, "Second master", "Zweiter Master"),
        (2, "Emergency mode", "Notbetrieb"),
        (3, "Second master and emergency mode", "Zweiter Master und Notbetrieb"),
    ],
    "data_set_switch": [
        (0, "Off (data set 1 only)", "Aus (nur Datensatz 1)"),
        (1, "Data set 1", "Datensatz 1"),
        (2, "Data set 2", "Datensatz 2"),
        (3, "By digital input", "Über Digitaleingang"),
    ],
    "text_language": [(0, "English", "Englisch"), (1, "German", "Deutsch")],
    "factory_reset": [
        (0, "No action", "Keine Aktion"),
        (1, "Load factory settings", "Werkseinstellung laden"),
    ],
    "data_set_copy": [
        (0, "No action", "Keine Aktion"),
        (1, "Copy data set 1 to 2", "Datensatz 1 nach 2 kopieren"),
        (2, "Copy data set 2 to 1", "Datensatz 2 nach 1 kopieren"),
    ],
}

# EtherCAT data type of each process-data item (all slots are 32 bits wide).
ETHERCAT_OUT = {1: "UDINT", 2: "REAL", 3: "REAL", 4: "REAL", 5: "REAL", 6: "REAL", 7: "REAL",
                8: "REAL", 9: "UDINT", 10: "UDINT", 11: "UDINT", 12: "REAL", 13: "REAL",
                14: "REAL", 15: "REAL", 16: "UDINT"}
ETHERCAT_IN = {1: "UDINT", 2: "REAL", 3: "REAL", 4: "UDINT", 5: "REAL", 6: "REAL", 7: "REAL"}

# --- Parameters (group 2, table 9) ------------------------------------------


class Par:
    """One parameter record. value_2 defaults to the value; a parameter
    without data sets (nods) repeats its value there."""

    def __init__(self, index, fg, gi, en, de, unit="", prec=0, lo=0.0, hi=0.0, value=0.0,
                 value2=None, rd=1, wr=2, nods=False, table=None, since=None,
                 def_name=None, usr_name=None):
        self.index, self.fg, self.gi = index, fg, gi
        self.en, self.de = en, de
        self.unit, self.prec = unit, prec
        self.lo, self.hi, self.value = lo, hi, value
        self.value2 = value if (value2 is None or nods) else value2
        self.rd, self.wr, self.nods, self.table, self.since = rd, wr, nods, table, since
        self.def_name = de if def_name is None else def_name
        self.usr_name = en if usr_name is None else usr_name


def _ipv4(text):
    a, b, c, d = (int(x) for x in text.split("."))
    return (a << 24) | (b << 16) | (c << 8) | d


def _name_chars():
    """Parameters 70-79 and 144-153: the drive's name, one character code each."""
    codes = [ord(c) for c in DRIVE_NAME] + [0] * (20 - len(DRIVE_NAME))
    out = []
    for i, code in enumerate(codes):
        index = 70 + i if i < 10 else 144 + i - 10
        out.append(Par(index, 13, 50 + i, f"Name char {i + 1}", f"Namenszeichen {i + 1}",
                       lo=0, hi=125, value=code, rd=3, wr=3, nods=True))
    return out


PARAMETERS = [
    # Basic settings
    Par(5, 1, 1, "Setpoint source", "Sollwertquelle", hi=8, value=1, table="setpoint_source"),
    Par(7, 1, 2, "Enable source", "Freigabequelle", hi=15, value=1, table="enable_source"),
    Par(41, 1, 3, "Reverse source", "Reversierquelle", hi=7, value=2, table="di_source"),
    Par(53, 1, 4, "Reset source", "Quittierquelle", hi=7, value=3, table="di_source"),
    Par(0, 1, 10, "Min. frequency", "Min. Frequenz", "Hz", 1, 0, 400, 0.0),
    Par(1, 1, 11, "Max. frequency", "Max. Frequenz", "Hz", 1, 5, 400, 50.0, value2=60.0),
    Par(2, 1, 20, "Ramp-up time", "Hochlaufzeit", "s", 1, 0.1, 3000, 5.0, value2=8.0),
    Par(3, 1, 21, "Ramp-down time", "Rücklaufzeit", "s", 1, 0.1, 3000, 5.0, value2=8.0),
    Par(4, 1, 22, "Ramp shape", "Rampenform", hi=1, value=0, table="ramp_shape"),
    Par(8, 1, 30, "Operating mode", "Betriebsart", hi=4, value=0, table="operating_mode", nods=True),
    Par(9, 1, 31, "Stop mode", "Stoppmodus", hi=2, value=0, table="stop_mode"),
    # Setpoints
    *[Par(11 + i, 2, 1 + i, f"Fixed freq. {i + 1}", f"Festfrequenz {i + 1}", "Hz", 1, -400, 400, v)
      for i, v in enumerate((5.0, 10.0, 20.0, 30.0, 40.0, 50.0, 25.0))],
    Par(18, 2, 10, "Fix. freq. bit 0", "Festfreq. Bit 0", hi=7, value=0, table="di_source"),
    Par(19, 2, 11, "Fix. freq. bit 1", "Festfreq. Bit 1", hi=7, value=0, table="di_source"),
    Par(20, 2, 12, "Fix. freq. bit 2", "Festfreq. Bit 2", hi=7, value=0, table="di_source"),
    Par(21, 2, 20, "Skip frequency", "Ausblendfrequenz", "Hz", 1, 0, 400, 0.0),
    Par(22, 2, 21, "Skip bandwidth", "Ausblendbreite", "Hz", 1, 0, 10, 0.0),
    Par(23, 2, 30, "Mot. pot. up", "Motorpoti auf", hi=7, value=0, table="di_source"),
    Par(24, 2, 31, "Mot. pot. down", "Motorpoti ab", hi=7, value=0, table="di_source"),
    # Digital inputs
    Par(42, 3, 1, "DI logic", "DE-Logik", hi=1, value=0, table="di_logic", nods=True),
    Par(43, 3, 2, "DI debounce time", "DE-Entprellzeit", "ms", 0, 0, 100, 10, nods=True),
    Par(44, 3, 10, "Ext. fault input", "Externer Fehler", hi=7, value=0, table="di_source"),
    Par(45, 3, 11, "Ext. fault logic", "Ext. Fehlerlogik", hi=1, value=1, table="contact"),
    Par(46, 3, 12, "Quick stop input", "Schnellhalt DE", hi=7, value=0, table="di_source"),
    Par(47, 3, 13, "Data set input", "Datensatz DE", hi=7, value=0, table="di_source", nods=True),
    # Analog inputs: type, range (percent of 10 V or 20 mA), unit, values at the range ends
    Par(25, 4, 1, "AI1 type", "AE1 Typ", hi=2, value=0, table="ai_type", nods=True),
    Par(26, 4, 2, "AI1 range low", "AE1 Bereich min", "%", 1, 0, 100, 0.0),
    Par(27, 4, 3, "AI1 range high", "AE1 Bereich max", "%", 1, 0, 100, 100.0),
    Par(28, 4, 4, "AI1 filter time", "AE1 Filterzeit", "ms", 0, 0, 1000, 20),
    Par(103, 4, 5, "AI1 unit", "AE1 Einheit", hi=9, value=1, table="ai_unit"),
    Par(104, 4, 6, "AI1 value low", "AE1 Wert min", "", 2, -10000, 10000, 0.0),
    Par(105, 4, 7, "AI1 value high", "AE1 Wert max", "", 2, -10000, 10000, 50.0, value2=60.0),
    Par(34, 4, 11, "AI2 type", "AE2 Typ", hi=2, value=2, table="ai_type", nods=True),
    Par(35, 4, 12, "AI2 range low", "AE2 Bereich min", "%", 1, 0, 100, 20.0),
    Par(36, 4, 13, "AI2 range high", "AE2 Bereich max", "%", 1, 0, 100, 100.0),
    Par(37, 4, 14, "AI2 filter time", "AE2 Filterzeit", "ms", 0, 0, 1000, 50),
    Par(106, 4, 15, "AI2 unit", "AE2 Einheit", hi=9, value=3, table="ai_unit"),
    Par(107, 4, 16, "AI2 value low", "AE2 Wert min", "", 2, -10000, 10000, 0.0),
    Par(108, 4, 17, "AI2 value high", "AE2 Wert max", "", 2, -10000, 10000, 10.0),
    Par(231, 4, 21, "AI3 type", "AE3 Typ", hi=2, value=0, table="ai_type", nods=True),
    Par(232, 4, 22, "AI3 range low", "AE3 Bereich min", "%", 1, 0, 100, 0.0),
    Par(233, 4, 23, "AI3 range high", "AE3 Bereich max", "%", 1, 0, 100, 100.0),
    Par(234, 4, 24, "AI3 filter time", "AE3 Filterzeit", "ms", 0, 0, 1000, 20),
    Par(245, 4, 25, "AI3 unit", "AE3 Einheit", hi=9, value=0, table="ai_unit"),
    Par(246, 4, 26, "AI3 value low", "AE3 Wert min", "", 2, -10000, 10000, 0.0),
    Par(247, 4, 27, "AI3 value high", "AE3 Wert max", "", 2, -10000, 10000, 100.0),
    # Digital outputs and relays
    Par(50, 5, 1, "DO1 function", "DA1 Funktion", hi=14, value=1, table="do_function"),
    Par(51, 5, 2, "DO2 function", "DA2 Funktion", hi=14, value=2, table="do_function"),
    Par(52, 5, 3, "DO3 function", "DA3 Funktion", hi=14, value=0, table="do_function"),
    Par(54, 5, 10, "Relay 1 function", "Relais 1 Funkt.", hi=14, value=3, table="do_function"),
    Par(55, 5, 11, "Relay 2 function", "Relais 2 Funkt.", hi=14, value=6, table="do_function"),
    Par(56, 5, 20, "Freq. threshold", "Frequenzschwelle", "Hz", 1, 0, 400, 25.0),
    Par(57, 5, 21, "Curr. threshold", "Stromschwelle", "A", 2, 0, 20, 4.0),
    Par(58, 5, 30, "Relay 1 on delay", "Relais 1 t-ein", "s", 1, 0, 300, 0.0),
    Par(59, 5, 31, "Relay 1 off del.", "Relais 1 t-aus", "s", 1, 0, 300, 0.0),
    # Analog output
    Par(61, 6, 1, "AO1 function", "AA1 Funktion", hi=9, value=1, table="ao_function"),
    Par(62, 6, 2, "AO1 type", "AA1 Typ", hi=2, value=0, table="ao_type", nods=True),
    Par(63, 6, 3, "AO1 scale min", "AA1 Skal. min", "%", 1, -200, 200, 0.0),
    Par(64, 6, 4, "AO1 scale max", "AA1 Skal. max", "%", 1, -200, 200, 100.0),
    Par(65, 6, 5, "AO1 filter time", "AA1 Filterzeit", "ms", 0, 0, 1000, 100),
    # Protection
    Par(80, 7, 1, "Current limit", "Stromgrenze", "%", 0, 10, 150, 150),
    Par(81, 7, 2, "Overload time", "Überlastzeit", "s", 0, 1, 600, 60),
    Par(82, 7, 3, "Stall protection", "Kippschutz", hi=1, value=1, table="off_on"),
    Par(84, 7, 4, "Phase loss check", "Phasenausfall", hi=1, value=1, table="off_on", nods=True),
    Par(85, 7, 5, "Earth fault det.", "Erdschlussprüf.", hi=1, value=1, table="off_on", nods=True),
    Par(86, 7, 6, "Min. motor load", "Min. Motorlast", "%", 0, 0, 100, 0),
    Par(88, 7, 7, "Overvoltage ctrl", "Überspann.regler", hi=1, value=1, table="off_on"),
    Par(89, 7, 8, "Kinetic buffer", "Kinet. Pufferung", hi=1, value=0, table="off_on"),
    # Braking
    Par(90, 8, 1, "DC brake current", "DC-Bremsstrom", "%", 0, 0, 100, 50),
    Par(91, 8, 2, "DC brake time", "DC-Bremszeit", "s", 1, 0, 60, 1.0),
    Par(92, 8, 3, "DC brake freq.", "DC-Bremsfrequenz", "Hz", 1, 0, 50, 1.0),
    Par(93, 8, 10, "Brake chopper", "Bremschopper", hi=1, value=0, table="off_on", nods=True),
    Par(94, 8, 11, "Brake resistor", "Bremswiderstand", "Ohm", 0, 10, 1000, 100, nods=True),
    Par(95, 8, 12, "Resistor power", "Widerst.leistung", "W", 0, 0, 5000, 200, nods=True),
    Par(96, 8, 20, "Quick stop time", "Schnellhaltzeit", "s", 1, 0.1, 60, 1.0),
    Par(97, 8, 30, "Holding brake", "Haltebremse", hi=1, value=0, table="off_on"),
    # Motor data (rated data of the motor nameplate; data set 2 holds a second motor)
    Par(324, 9, 1, "Rated voltage", "Nennspannung", "V", 0, 100, 480, 400),
    Par(325, 9, 2, "Motor connection", "Motorschaltung", hi=1, value=0, table="motor_connection"),
    Par(326, 9, 3, "Rated current", "Nennstrom", "A", 2, 0.5, 6.5, 4.9, value2=3.6),
    Par(327, 9, 4, "Rated power", "Nennleistung", "W", 0, 100, 3000, 2200, value2=1500),
    Par(328, 9, 5, "Cos phi", "Cos phi", "", 2, 0.5, 1.0, 0.81, value2=0.79),
    Par(329, 9, 6, "Rated speed", "Nenndrehzahl", "rpm", 0, 300, 24000, 1430, value2=2850),
    Par(330, 9, 7, "Rated frequency", "Nennfrequenz", "Hz", 1, 10, 400, 50.0),
    Par(368, 9, 8, "Motor type", "Motortyp", lo=1, hi=2, value=1, table="motor_type"),
    Par(371, 9, 9, "Loss factor", "Verlustfaktor", "", 2, 0.1, 5.0, 1.0),
    # Fieldbus
    Par(120, 10, 1, "Bus address", "Busadresse", "", 0, 1, 247, 1, nods=True),
    Par(121, 10, 2, "Baud rate", "Baudrate", hi=4, value=2, table="baud_rate", nods=True),
    Par(122, 10, 3, "Parity", "Parität", hi=2, value=0, table="parity", nods=True),
    Par(123, 10, 4, "Bus timeout", "Bus-Timeout", "s", 1, 0, 60, 0.0, nods=True),
    Par(124, 10, 5, "Timeout reaction", "Timeout-Reaktion", hi=3, value=1, table="timeout_reaction",
        nods=True),
    Par(125, 10, 10, "IP address", "IP-Adresse", "ipv4", value=_ipv4("192.168.1.10"), nods=True),
    Par(126, 10, 11, "Subnet mask", "Subnetzmaske", "ipv4", value=_ipv4("255.255.255.0"), nods=True),
    Par(127, 10, 12, "Gateway", "Gateway", "ipv4", value=_ipv4("192.168.1.1"), nods=True),
    Par(128, 10, 13, "DHCP", "DHCP", hi=1, value=0, table="off_on", nods=True),
    *[Par(112 + i, 10, 20 + i, f"Process out {i + 1}", f"Prozessd. aus {i + 1}", hi=16, value=v,
          table="pd_out", nods=True) for i, v in enumerate((1, 2, 3, 16, 0, 0, 0, 0))],
    *[Par(134 + i, 10, 30 + i, f"Process in {i + 1}", f"Prozessd. ein {i + 1}", hi=7, value=v,
          table="pd_in", nods=True) for i, v in enumerate((1, 2, 0, 0))],
    # The user name of 189 is the drive's Bluetooth name; the PIN (190) lives
    # in its own memory page record, the table record reads 0.
    Par(189, 10, 40, "Bluetooth", "Bluetooth", hi=1, value=1, table="off_on", nods=True,
        usr_name=BLUETOOTH_NAME),
    Par(190, 10, 41, "Bluetooth PIN", "Bluetooth-PIN", "", 0, 0, 9999, 0, rd=3, wr=3, nods=True),
    # Process controller and multi-pump operation
    Par(6, 11, 1, "Actual value src", "Istwertquelle", hi=4, value=1, table="process_value_source"),
    Par(140, 11, 2, "PID setpoint", "PID-Sollwert", "%", 1, 0, 100, 50.0),
    Par(141, 11, 3, "PID Kp", "PID Kp", "", 2, 0, 100, 1.0),
    Par(142, 11, 4, "PID Ti", "PID Tn", "s", 1, 0, 600, 2.0),
    Par(143, 11, 5, "PID Td", "PID Tv", "s", 2, 0, 10, 0.0),
    Par(154, 11, 6, "PID direction", "PID-Wirkrichtung", hi=1, value=0, table="pid_direction"),
    Par(155, 11, 7, "Sleep frequency", "Schlaffrequenz", "Hz", 1, 0, 50, 0.0),
    Par(156, 11, 8, "Sleep delay", "Schlafverzög.", "s", 0, 0, 600, 30),
    Par(99, 11, 20, "Multi-pump role", "Mehrpumpenrolle", hi=2, value=0, table="pump_role", nods=True,
        since=(1, 30)),
    Par(213, 11, 21, "Number of pumps", "Anzahl Pumpen", "", 0, 1, 6, 1, nods=True, since=(1, 30)),
    Par(217, 11, 22, "Second master", "Zweiter Master", hi=3, value=0, table="second_master", nods=True,
        since=(1, 40)),
    # Error handling
    Par(160, 12, 1, "Auto reset", "Auto-Quittierung", hi=1, value=0, table="off_on"),
    Par(161, 12, 2, "Reset attempts", "Quittierversuche", "", 0, 1, 10, 3),
    Par(162, 12, 3, "Reset delay", "Quittierpause", "s", 0, 1, 600, 10),
    Par(164, 12, 4, "Warning temp.", "Warntemperatur", "°C", 0, 40, 90, 80),
    # Device
    Par(138, 13, 1, "Data set switch", "Datensatzumsch.", hi=3, value=0, table="data_set_switch",
        nods=True),
    # The default name of 257 is the language code of the drive's default names.
    Par(257, 13, 2, "Text language", "Textsprache", hi=1, value=1, table="text_language", nods=True,
        def_name="DE"),
    Par(258, 13, 3, "Parameter lock", "Parametersperre", hi=1, value=0, table="off_on", nods=True),
    Par(259, 13, 4, "Factory reset", "Werkseinstellung", hi=1, value=0, table="factory_reset",
        rd=2, wr=3, nods=True),
    Par(260, 13, 5, "Copy data set", "DS kopieren", hi=2, value=0, table="data_set_copy", nods=True),
    *_name_chars(),
    # Motor control
    Par(366, 33, 1, "Control mode", "Regelverfahren", lo=10, hi=210, value=10, table="control_mode"),
    Par(360, 33, 2, "Switching freq.", "Taktfrequenz", "kHz", 0, 2, 16, 8, nods=True),
    Par(361, 33, 3, "Boost voltage", "Boostspannung", "%", 1, 0, 25, 3.0),
    Par(362, 33, 4, "Boost end freq.", "Boost-Endfreq.", "Hz", 1, 0, 50, 10.0),
    Par(363, 33, 5, "Slip compens.", "Schlupfkompens.", "%", 0, 0, 200, 0),
    Par(365, 33, 6, "Flying restart", "Fangschaltung", hi=1, value=0, table="off_on"),
    # Motor model (group index 100-199: induction motor only, 200-255: PM motor only)
    Par(267, 34, 1, "Stator resist.", "Statorwiderstand", "Ohm", 3, 0, 100, 2.85, value2=4.1,
        rd=2, wr=3),
    Par(202, 34, 2, "EMF constant", "EMK-Konstante", "V/krpm", 1, 0, 1000, 0.0, rd=2, wr=3),
    Par(418, 34, 101, "Magnetiz. curr.", "Magnetisierstrom", "A", 2, 0, 10, 2.6, value2=1.9,
        rd=2, wr=3),
    Par(419, 34, 102, "Rotor time const", "Rotorzeitkonst.", "ms", 0, 1, 5000, 95, value2=80,
        rd=2, wr=3),
    Par(399, 34, 201, "Inductance Ld", "Induktivität Ld", "mH", 1, 0, 500, 0.0, rd=2, wr=3),
    Par(400, 34, 202, "Inductance Lq", "Induktivität Lq", "mH", 1, 0, 500, 0.0, rd=2, wr=3),
    # Motor protection
    Par(380, 61, 1, "Thermal protect.", "Motorschutzart", hi=3, value=1, table="thermal_protection"),
    Par(381, 61, 2, "Motor time const", "Therm. Zeitkonst", "min", 0, 1, 120, 20),
    Par(382, 61, 3, "Cooling at 0 Hz", "Kühlung bei 0 Hz", "%", 0, 0, 100, 30),
    Par(383, 61, 4, "PTC reaction", "PTC-Reaktion", hi=1, value=1, table="reaction"),
]

# --- Operator panel entries (group 14, table 90) ----------------------------
# (index, menu group, group index, English, German, unit, lo, hi, default, value, read, write)
# Indexes run without gaps from 0; the first missing index ends the drive's
# list. Entry 31 is read at connect only: its user name is the drive's name.

MMI = [
    (0, 0, 1, "Panel language", "Bediensprache", "", 0, 1, 0, 0, 1, 1),
    (1, 0, 2, "Contrast", "Kontrast", "%", 0, 100, 50, 60, 1, 1),
    (2, 0, 3, "Backlight time", "Beleuchtungszeit", "s", 0, 600, 60, 60, 1, 1),
    (3, 0, 4, "Display value 1", "Anzeigewert 1", "", 0, 255, 73, 73, 1, 2),
    (4, 0, 5, "Display value 2", "Anzeigewert 2", "", 0, 255, 75, 75, 1, 2),
    (5, 0, 6, "Display value 3", "Anzeigewert 3", "", 0, 255, 77, 77, 1, 2),
    (6, 0, 7, "Start screen", "Startbild", "", 0, 3, 0, 0, 1, 2),
    (7, 1, 1, "Stop key", "Stopptaste", "", 0, 1, 1, 1, 1, 2),
    (8, 1, 2, "Local/remote key", "Taste Lokal/Fern", "", 0, 1, 1, 1, 1, 2),
    (9, 1, 3, "Key lock", "Tastensperre", "", 0, 1, 0, 0, 1, 2),
    (10, 1, 4, "Setpoint step", "Sollwertschritt", "0.1 Hz", 1, 100, 10, 10, 1, 2),
    (11, 2, 1, "Panel firmware", "Bedienteil-FW", "", 0, 65535, 0x0105, 0x0105, 4, 5),
    (12, 2, 2, "Service menu", "Servicemenü", "", 0, 1, 0, 0, 4, 5),
    (13, 2, 3, "Display test", "Displaytest", "", 0, 1, 0, 0, 4, 5),
    (31, 0, 0, "Device name", "Gerätename", "", 0, 0, 0, 0, 1, 2),
]

# --- Objects of the other groups ----------------------------------------------


class Obj:
    """A value of a group other than 2 and 14. `value` is what the drive
    reports at first (None: the drive does not report it)."""

    def __init__(self, keyword, index, en, de, unit="", prec=None, gi=None, value=None,
                 since=None, until=None):
        self.keyword, self.index, self.en, self.de = keyword, index, en, de
        self.unit, self.prec, self.gi, self.value = unit, prec, gi, value
        self.since, self.until = since, until


OBJECTS = [
    # Digital and analog input states (input record, table 66)
    Obj("input", 0x01, "Digital input 1", "Digitaleingang 1", value=0),
    Obj("input", 0x02, "Digital input 2", "Digitaleingang 2", value=0),
    Obj("input", 0x03, "Digital input 3", "Digitaleingang 3", value=0),
    Obj("input", 0x04, "Digital input 4", "Digitaleingang 4", value=1),
    Obj("input", 0x0F, "Digital input 5", "Digitaleingang 5", value=0),
    Obj("input", 0x10, "Digital input 6", "Digitaleingang 6", value=0),
    Obj("input", 0x05, "Enable input", "Freigabeeingang", value=1),
    Obj("input", 0x07, "Thermal contact", "Thermokontakt", value=0),
    Obj("input", 0x08, "External 24 V", "Externe 24 V", value=1),
    Obj("input", 0x09, "Address switch", "Adressschalter", prec=1, value=1),
    Obj("input", 0x23, "Potentiometer", "Potentiometer", "%", 1, value=0.0),
    Obj("input", 0x21, "AI1 level", "AE1 Pegel", "%", 1, value=32.0),
    Obj("input", 0x22, "AI2 level", "AE2 Pegel", "%", 1, value=43.0),
    Obj("input", 0x24, "AI3 level", "AE3 Pegel", "%", 1, value=0.0),
    # Operating data (table 85); hours are counted in seconds by the drive
    Obj("opdata", 1, "Operating time", "Betriebszeit", "h", value=1234567),
    Obj("opdata", 2, "Motor run time", "Motorlaufzeit", "h", value=987654),
    Obj("opdata", 3, "Power-up count", "Einschaltzähler", "", 0, value=412),
    Obj("opdata", 4, "Max. heat sink temp.", "Max. Kühlkörpertemperatur", "°C", 1, value=61.5),
    Obj("opdata", 5, "Max. DC-link voltage", "Max. Zwischenkreisspannung", "V", 0, value=702.0),
    Obj("opdata", 6, "Energy", "Energie", "kWh", 1, value=5432100.0),  # Wh in the record
    Obj("opdata", 7, "Mean power", "Mittlere Leistung", "W", 0, value=1650.0),
    # Identification (table 2); values follow from IDENT2
    Obj("eoldata", 0x01, "Hardware version", "Hardwareversion"),
    Obj("eoldata", 0x02, "Software version", "Softwareversion"),
    Obj("eoldata", 0x03, "Power unit hardware", "Hardware Leistungsteil"),
    Obj("eoldata", 0x04, "Order variant", "Bestellvariante"),
    Obj("eoldata", 0x05, "Order number", "Bestellnummer"),
    Obj("eoldata", 0x0A, "Test station", "Prüfplatz"),
    Obj("eoldata", 0x06, "Serial number", "Seriennummer"),
    Obj("eoldata", 0x0C, "Board type", "Baugruppentyp"),
    Obj("eoldata", 0x07, "Test date", "Prüfdatum"),
    Obj("eoldata", 0x08, "Rated power", "Nennleistung", "W", 0),
    Obj("eoldata", 0x09, "Voltage class", "Spannungsklasse", "x 10 V", 0),
    Obj("eoldata", 0x0B, "Identification", "Kennung"),
    # Digital outputs and relays (table 187)
    Obj("output", 1, "Digital output 1", "Digitalausgang 1", value=1),
    Obj("output", 2, "Digital output 2", "Digitalausgang 2", value=0),
    Obj("output", 7, "Digital output 3", "Digitalausgang 3", value=0),
    Obj("output", 3, "Relay 1", "Relais 1", value=0),
    Obj("output", 4, "Relay 2", "Relais 2", value=0),
    Obj("output", 5, "Holding brake", "Haltebremse", value=0),
    Obj("output", 6, "Fan", "Lüfter", value=0),
    # Analog values (table 115). Raw inputs are in tenths of full scale
    # (10.0 = 10 V or 20 mA); the program scales them by the input type.
    Obj("infoanalog", 1, "Analog input 1", "Analogeingang 1", prec=2, value=3.2),
    Obj("infoanalog", 2, "Analog input 2", "Analogeingang 2", prec=2, value=4.3),
    Obj("infoanalog", 7, "Analog input 3", "Analogeingang 3", prec=2, value=0.0),
    Obj("infoanalog", 3, "Analog output 1", "Analogausgang 1", "V", 2, value=0.0),
    Obj("infoanalog", 4, "Reference 10 V", "Referenz 10 V", "V", 2, value=10.02),
    Obj("infoanalog", 8, "Supply 24 V", "Versorgung 24 V", "V", 1, value=24.1),
    Obj("infoanalog", 5, "AI1 scaled value", "AE1 skaliert", prec=2),
    Obj("infoanalog", 6, "AI2 scaled value", "AE2 skaliert", prec=2),
    Obj("infoanalog", 9, "AI3 scaled value", "AE3 skaliert", prec=2),
    # Mains voltages (table 84)
    Obj("voltmeasure", 1, "Mains voltage L1-L2", "Netzspannung L1-L2", "V", 1, value=401.2),
    Obj("voltmeasure", 2, "Mains voltage L2-L3", "Netzspannung L2-L3", "V", 1, value=399.8),
    Obj("voltmeasure", 3, "Mains voltage L3-L1", "Netzspannung L3-L1", "V", 1, value=402.5),
    # Versions (table 89)
    Obj("version", 1, "Control firmware", "Firmware Steuerteil"),
    Obj("version", 2, "Boot loader", "Bootloader"),
    Obj("version", 3, "Power unit firmware", "Firmware Leistungsteil"),
    # Manual control from the PC (kept by the program, not read from the drive)
    Obj("control", 1, "Set analog input 1", "Setze Analogeingang 1", "V", 2),
    Obj("control", 2, "Set analog input 2", "Setze Analogeingang 2", "V", 2),
    Obj("control", 3, "Set analog input 3", "Setze Analogeingang 3", "V", 2),
    *[Obj("control", 11 + i, f"Set digital input {i + 1}", f"Setze Digitaleingang {i + 1}")
      for i in range(6)],
    Obj("control", 21, "Set analog output 1", "Setze Analogausgang 1", "V", 2),
    *[Obj("control", 31 + i, f"Set digital output {i + 1}", f"Setze Digitalausgang {i + 1}")
      for i in range(3)],
    Obj("control", 41, "Set relay 1", "Setze Relais 1"),
    Obj("control", 42, "Set relay 2", "Setze Relais 2"),
    Obj("control", 91, "Remote control", "Fernsteuerung"),
    Obj("control", 92, "Manual control off", "Manuelle Steuerung Aus"),
    Obj("control", 93, "Setpoint", "Sollwert", "Hz", 1),
    Obj("control", 94, "Enable", "Freigabe"),
    # Safe torque off (table 188); the channel states of board types 6 and 7 too
    Obj("sto", 0x11, "STO channel 1", "STO-Kanal 1", value=1),
    Obj("sto", 0x12, "STO channel 2", "STO-Kanal 2", value=1),
    Obj("sto", 0x13, "STO input A", "STO-Eingang A"),
    Obj("sto", 0x14, "STO input B", "STO-Eingang B"),
    Obj("sto", 0x15, "Torque enabled", "Moment freigegeben"),
    # Actual values (table = index, 32-bit float); gi orders the actual-value list
    Obj("actvalue", 73, "Output frequency", "Ausgangsfrequenz", "Hz", 1, 1, 0.0),
    Obj("actvalue", 78, "Frequency setpoint", "Frequenzsollwert", "Hz", 1, 2, 16.0),
    Obj("actvalue", 104, "Frequency after ramp", "Frequenz nach Rampe", "Hz", 1, 3, 0.0),
    Obj("actvalue", 158, "Motor speed", "Motordrehzahl", "rpm", 0, 4, 0.0),
    Obj("actvalue", 75, "Motor current", "Motorstrom", "A", 2, 5, 0.0),
    Obj("actvalue", 74, "Motor voltage", "Motorspannung", "V", 0, 6, 0.0),
    Obj("actvalue", 101, "Motor torque", "Motordrehmoment", "Nm", 1, 7, 0.0),
    Obj("actvalue", 97, "Electrical power", "Elektrische Leistung", "W", 0, 8, 0.0),
    Obj("actvalue", 100, "Mechanical power", "Mechanische Leistung", "W", 0, 9, 0.0),
    Obj("actvalue", 172, "Power factor", "Leistungsfaktor", "", 2, 10, 0.0),
    Obj("actvalue", 170, "Active current", "Wirkstrom", "A", 2, 11, 0.0),
    Obj("actvalue", 171, "Reactive current", "Blindstrom", "A", 2, 12, 0.0),
    Obj("actvalue", 166, "Phase current U", "Phasenstrom U", "A", 2, 13, 0.0),
    Obj("actvalue", 167, "Phase current V", "Phasenstrom V", "A", 2, 14, 0.0),
    Obj("actvalue", 168, "Phase current W", "Phasenstrom W", "A", 2, 15, 0.0),
    Obj("actvalue", 77, "DC-link voltage", "Zwischenkreisspannung", "V", 0, 16, 566.0),
    Obj("actvalue", 98, "DC-link current", "Zwischenkreisstrom", "A", 2, 17, 0.0),
    Obj("actvalue", 96, "Mains voltage", "Netzspannung", "V", 0, 18, 401.0),
    Obj("actvalue", 76, "IGBT temperature", "IGBT-Temperatur", "°C", 1, 19, 28.4),
    Obj("actvalue", 150, "Heat sink temperature", "Kühlkörpertemperatur", "°C", 1, 20, 27.9),
    Obj("actvalue", 102, "Inside temperature", "Innentemperatur", "°C", 1, 21, 31.2),
    Obj("actvalue", 184, "Motor temperature", "Motortemperatur", "°C", 1, 22, 24.0),
    Obj("actvalue", 106, "Motor thermal load", "Thermische Motorauslastung", "%", 0, 23, 0.0),
    Obj("actvalue", 107, "Drive overload", "Umrichterauslastung", "%", 0, 24, 0.0),
    Obj("actvalue", 151, "Fan speed", "Lüfterdrehzahl", "%", 0, 25, 0.0),
    Obj("actvalue", 198, "Slip frequency", "Schlupffrequenz", "Hz", 2, 26, 0.0),
    Obj("actvalue", 138, "Process value", "Prozessistwert", "%", 1, 28, 28.8),
    Obj("actvalue", 139, "Process setpoint", "Prozesssollwert", "%", 1, 29, 50.0),
    Obj("actvalue", 228, "Energy consumed", "Energieverbrauch", "kWh", 1, 30, 5432.1, since=(1, 50)),
    Obj("actvalue", 229, "Energy saved", "Energieeinsparung", "kWh", 1, 31, 812.4, since=(1, 50)),
    # Raw analog inputs (shown beside the analog values, not in the list)
    Obj("actvalue", 144, "AI1 raw value", "AE1 Rohwert", "", 2, value=3.2),
    Obj("actvalue", 145, "AI2 raw value", "AE2 Rohwert", "", 2, value=4.3),
    Obj("actvalue", 235, "AI3 raw value", "AE3 Rohwert", "", 2, value=0.0),
    # Replaced by the electrical power from firmware 1.40 on
    Obj("actvalue", 103, "Output power", "Ausgangsleistung", "W", 0, 8, until=(1, 39)),
    # 32-bit actual values (table = index)
    Obj("actvalint", 88, "Drive state", "Gerätezustand", value=2),
    Obj("actvalint", 117, "Error word 1", "Fehlerwort 1", value=0),
    Obj("actvalint", 141, "Warning word 1", "Warnwort 1", value=0),
    Obj("actvalint", 119, "Error word 2", "Fehlerwort 2", value=0),
    Obj("actvalint", 118, "Warning word 2", "Warnwort 2", value=0),
    Obj("actvalint", 152, "Status word", "Statuswort", gi=40, value=0x0231),
    Obj("actvalint", 185, "Control word", "Steuerwort", gi=41, value=0x0000),
    Obj("actvalint", 165, "Digital input word", "Digitaleingangswort", gi=42, value=0x0018),
    Obj("actvalint", 169, "Digital output word", "Digitalausgangswort", gi=43, value=0x0001),
    Obj("actvalint", 176, "Diagnostic word 1", "Diagnosewort 1", gi=44, value=0),
    Obj("actvalint", 177, "Diagnostic word 2", "Diagnosewort 2", gi=45, value=0),
    Obj("actvalint", 178, "Diagnostic word 3", "Diagnosewort 3", gi=46, value=0),
    Obj("actvalint", 193, "Fieldbus module", "Feldbusmodul", value=0),
    Obj("actvalint", 194, "Active data set", "Aktiver Datensatz", value=1),
    # 8-bit actual values (table = index, one byte)
    Obj("actvalint8", 209, "Self-com. step", "SIB-Schritt", value=0),
    Obj("actvalint8", 220, "Self-com. progress", "SIB-Fortschritt", "%", 0, value=0),
    # Signed variant of table 107, used by drives that report it as an integer
    Obj("actvalintsigned", 107, "Drive overload", "Umrichterauslastung", "%", 0),
    # Utilization statistics (tables 204, 205, 206): the time in each class,
    # in seconds. Four classes of the internal and of the IGBT temperature;
    # seven classes of a rated value, whose captions serve all four blocks.
    *[Obj("iotdata", 11 + k, f"Internal temp. {en}", f"Innentemp. {de}", "s", 0)
      for k, (en, de) in enumerate([("below 40 °C", "unter 40 °C"), ("40 to 60 °C", "40 bis 60 °C"),
                                     ("60 to 80 °C", "60 bis 80 °C"), ("above 80 °C", "über 80 °C")])],
    *[Obj("iotdata", 15 + k, f"IGBT temp. {en}", f"IGBT-Temp. {de}", "s", 0)
      for k, (en, de) in enumerate([("below 50 °C", "unter 50 °C"), ("50 to 70 °C", "50 bis 70 °C"),
                                     ("70 to 90 °C", "70 bis 90 °C"), ("above 90 °C", "über 90 °C")])],
    # The rest of table 204: the time at the current limit (as a time text)
    # and the two warning counters.
    Obj("iotdata", 19, "Time at current limit", "Zeit an der Stromgrenze", "h"),
    Obj("iotdata", 20, "Overtemperature warnings", "Übertemperaturwarnungen", "", 0),
    Obj("iotdata", 21, "Overcurrent warnings", "Überstromwarnungen", "", 0),
    *[Obj("iotdata", 31 + k, en, de, "s", 0)
      for k, (en, de) in enumerate([("below 25 %", "unter 25 %"), ("25 to 50 %", "25 bis 50 %"),
                                     ("50 to 75 %", "50 bis 75 %"), ("75 to 90 %", "75 bis 90 %"),
                                     ("90 to 100 %", "90 bis 100 %"), ("100 to 110 %", "100 bis 110 %"),
                                     ("above 110 %", "über 110 %")])],
    # Values of the drive's own simulation (tables 213-216, see SIMULATION_VALUES)
    Obj("simvalue", 213, "Simulated frequency", "Simulierte Frequenz", "Hz", 1),
    Obj("simvalue", 214, "Simulated load", "Simulierte Last", "", 2),
    Obj("simvalue", 215, "Simulated analog input 1", "Simulierter Analogeingang 1", "V", 2),
    Obj("simvalue", 216, "Simulated analog input 2", "Simulierter Analogeingang 2", "V", 2),
    # Built-in templates of the program that the drive fills
    Obj("lutdata", 10000, "RMS current", "Effektivstrom", "A", 2),
    Obj("macaddress", 1, "MAC address", "MAC-Adresse"),
]

# Value tables of 32-bit actual values ("actvalint_tab"): index -> table name
ACTVALINT_TABLES = {88: "drive_state", 193: "fieldbus_module", 194: "active_data_set"}

# --- Drive states and errors --------------------------------------------------

STATES = [
    (0, "Initialisation", "Initialisierung"),
    (1, "Not ready", "Nicht bereit"),
    (2, "Ready", "Betriebsbereit"),
    (3, "Enabled", "Freigegeben"),
    (4, "Self-commissioning", "Selbstinbetriebnahme"),
    (5, "Fault", "Störung"),
    (6, "Safe torque off", "Sicher abgeschaltetes Moment"),
    (7, "Motor running", "Motor läuft"),
    (8, "Fault, restart pending", "Störung, Wiederanlauf folgt"),
    (9, "Quick stop", "Schnellhalt"),
    (10, "DC braking", "Gleichstrombremsung"),
    (11, "Firmware update", "Firmware-Aktualisierung"),
]

TABLES["drive_state"] = STATES
TABLES["fieldbus_module"] = [
    (0, "None", "Keines"),
    (11, "Modbus TCP", "Modbus TCP"),
    (12, "EtherNet/IP", "EtherNet/IP"),
    (21, "PROFINET", "PROFINET"),
    (31, "EtherCAT", "EtherCAT"),
    (4711, "Integrated interface", "Integrierte Schnittstelle"),
]
TABLES["active_data_set"] = [(1, "Data set 1", "Datensatz 1"), (2, "Data set 2", "Datensatz 2")]

# Errors of the control unit: error numbers 1-31 ("apperror"). Number 5 also
# stands in for the errors that a user below their access level may not see.
APP_ERRORS = [
    (1, "Motor overload (I²t)", "Motorüberlast (I²t)"),
    (2, "Motor overtemperature (PTC)", "Motorübertemperatur (PTC)"),
    (3, "External fault", "Externer Fehler"),
    (4, "Fieldbus timeout", "Feldbus-Zeitüberschreitung"),
    (5, "Internal error, contact service", "Interner Fehler, Service verständigen"),
    (6, "Invalid parameter combination", "Ungültige Parameterkombination"),
    (7, "Wire break analog input 1", "Drahtbruch Analogeingang 1"),
    (8, "EEPROM checksum error", "EEPROM-Prüfsummenfehler"),
    (9, "Wire break analog input 2", "Drahtbruch Analogeingang 2"),
    (10, "Motor stalled", "Motor blockiert"),
    (11, "Dry run detected", "Trockenlauf erkannt"),
    (12, "Operating panel disconnected", "Bedienteil getrennt"),
    (13, "Self-commissioning failed", "Selbstinbetriebnahme fehlgeschlagen"),
    (14, "Motor data implausible", "Motordaten unplausibel"),
    (15, "Motor phase loss", "Motorphasenausfall"),
    (16, "Speed deviation too large", "Drehzahlabweichung zu groß"),
    (17, "Process value out of range", "Prozessistwert außerhalb des Bereichs"),
    (18, "Multi-pump communication fault", "Mehrpumpen-Kommunikation gestört"),
    (19, "Bluetooth module fault", "Bluetooth-Modul gestört"),
    (20, "Data set copy failed", "Datensatzkopie fehlgeschlagen"),
    (21, "PC control timeout", "Zeitüberschreitung PC-Steuerung"),
    (22, "Option module fault", "Optionsmodul gestört"),
    (23, "Firmware mismatch control/power unit", "Firmware Steuer-/Leistungsteil passt nicht"),
    (24, "Real-time clock fault", "Echtzeituhr gestört"),
    (25, "Ambient temperature too high", "Umgebungstemperatur zu hoch"),
    (26, "Ambient temperature too low", "Umgebungstemperatur zu niedrig"),
    (27, "Motor map invalid", "Motorkennfeld ungültig"),
    (28, "Start inhibit: enable present at power-up", "Anlaufsperre: Freigabe beim Einschalten"),
    (29, "Invalid fixed frequency selection", "Ungültige Festfrequenzauswahl"),
    (30, "Internal communication error", "Interner Kommunikationsfehler"),
    (31, "Control unit watchdog", "Watchdog Steuerteil"),
]

# Errors of the power unit: error numbers 32-62 ("pwrerror" 1-31).
POWER_ERRORS = [
    (1, "Overcurrent", "Überstrom"),
    (2, "Short circuit at motor output", "Kurzschluss am Motorausgang"),
    (3, "Earth fault", "Erdschluss"),
    (4, "DC-link overvoltage", "Zwischenkreis-Überspannung"),
    (5, "Heat sink overtemperature", "Kühlkörper-Übertemperatur"),
    (6, "Gate driver fault", "Treiberfehler"),
    (7, "Mains phase loss", "Netzphasenausfall"),
    (8, "Brake chopper overload", "Bremschopper überlastet"),
    (9, "Brake resistor short circuit", "Kurzschluss Bremswiderstand"),
    (10, "Inverter overload", "Umrichterüberlast"),
    (11, "IGBT overtemperature", "IGBT-Übertemperatur"),
    (12, "Inside temperature too high", "Innentemperatur zu hoch"),
    (13, "Fan fault", "Lüfter gestört"),
    (14, "Mains overvoltage", "Netzüberspannung"),
    (15, "DC-link undervoltage", "Zwischenkreis-Unterspannung"),
    (16, "Precharge fault", "Vorladefehler"),
    (17, "Current measurement fault", "Strommessung gestört"),
    (18, "Output phase imbalance", "Ausgangsphasen unsymmetrisch"),
    (19, "STO channels disagree", "STO-Kanäle ungleich"),
    (20, "Safe torque off active", "Sicher abgeschaltetes Moment aktiv"),
    (21, "Power unit EEPROM error", "EEPROM-Fehler Leistungsteil"),
    (22, "Temperature sensor fault", "Temperaturfühler gestört"),
    (23, "24 V supply too low", "24-V-Versorgung zu niedrig"),
    (24, "Current sensor offset", "Offset Stromsensor"),
    (25, "Mains frequency out of range", "Netzfrequenz außerhalb des Bereichs"),
    (26, "Peak current limit reached repeatedly", "Spitzenstromgrenze wiederholt erreicht"),
    (27, "Power unit not identified", "Leistungsteil nicht erkannt"),
    (28, "DC-link capacitors worn", "Zwischenkreiskondensatoren gealtert"),
    (29, "Power unit communication fault", "Kommunikation Leistungsteil gestört"),
    (30, "Power unit overload at low frequency", "Überlast Leistungsteil bei kleiner Frequenz"),
    (31, "Power board identification error", "Kennungsfehler Leistungsplatine"),
]

# --- Developer actual values (developer/actualvalues.csv, access level 4) -----
# (index, label, unit, precision, value)

DEVELOPER_VALUES = [
    (122, "Current Id", "A", 2, 0.0),
    (123, "Current Iq", "A", 2, 0.0),
    (124, "Voltage Ud", "V", 1, 0.0),
    (125, "Voltage Uq", "V", 1, 0.0),
    (126, "Flux", "%", 1, 0.0),
    (127, "Stator frequency", "Hz", 2, 0.0),
    (128, "Modulation index", "%", 1, 0.0),
    (129, "Dead-time compensation", "V", 2, 0.0),
    (130, "Current offset U", "A", 3, 0.012),
    (131, "Current offset V", "A", 3, -0.008),
]

# --- Error history (table 116) and error counters (page 1) --------------------
# (error number, time s, active time s, igbt_temp, f_soll, f_mech_filter, u_zk,
#  u_netz, i_motor, u_motor, p_zk, innentemp, f_soll_ramp, n_act, torque, visible)

HISTORY = [
    (46, 1234000, 987000, 30.1, 0.0, 0.0, 372.0, 0.0, 0.0, 0.0, 0.0, 33.0, 0.0, 0.0, 0.0, 1),
    (4, 1100000, 901000, 55.3, 42.0, 41.9, 562.0, 398.0, 4.1, 338.0, 1830.0, 41.2, 42.0, 1195.0, 11.4, 1),
    (11, 905000, 760000, 48.7, 45.0, 45.0, 560.0, 401.0, 1.2, 362.0, 310.0, 38.5, 45.0, 1342.0, 1.9, 1),
]
ERROR_COUNTS = {4: 2, 11: 1, 46: 7}

# --- Records of the status windows and of self-commissioning -----------------
# The drive runs alone (number of pumps 1), stands ready, and was commissioned
# once. Times are in seconds; they fit the motor run time (opdata 2, 987654 s).

# Self-commissioning rating (table 40): rating class 1-5, saliency ratio and
# harmonics as fractions.
RATING = (2, 0.035, 0.012)

# Self-commissioning results (table 42): up to 16 pairs of a parameter number
# and the value measured for it; the pairs not used name no parameter (0xFFFF).
COMMISSIONING_RESULTS = [(267, 2.91), (418, 2.55), (419, 102.0)]

# Statistics (tables 204, 205, 206, 242). Table 204: time in the upper three of
# four internal-temperature classes, the same for the IGBT temperature, time
# at the current limit, overtemperature warnings, overcurrent warnings.
STAT_TEMPERATURES = [520000, 310000, 42000, 480000, 330000, 61000, 3725, 14, 2]
# Tables 205 and 206: four blocks of seven rated-value classes (load, speed,
# DC-link voltage, power), each summing to the motor run time.
STAT_CLASSES = [
    [41000, 96000, 187000, 254000, 233000, 121000, 55654],
    [12000, 38000, 145000, 402000, 260000, 97000, 33654],
    [5000, 22000, 98000, 310000, 350000, 150000, 52654],
    [300, 1500, 8800, 24000, 61000, 143000, 749054],
]
# Table 242: fifteen extended counters.
STAT_COUNTERS = [412, 3, 11, 0, 57, 2, 1, 0, 0, 9, 125, 4, 0, 1, 38]

# Multi-pump record (table 203) per pump 0-5: operating time, state, marking,
# fault flag, error words 1 and 2, actual speed (rpm). Only this drive (pump 0,
# the master, ready) is there.
PUMPS = [(1234567, 2, 1, 0, 0, 0, 0.0)] + [(0, 0, 0, 0, 0, 0, 0.0)] * 5

# Simulation values (tables 213-216, 32-bit floats), as the drive starts.
SIMULATION_VALUES = {213: 50.0, 214: 1.0, 215: 0.0, 216: 0.0}
