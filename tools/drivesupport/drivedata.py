"""The two demonstration drives of the second family, kind 2 (parameters
P-01 to P-60, no menus) and kind 1 (menus 1 to 9, parameters P1-01 ...):
every parameter and actual value with its name in English and German, its
unit, and the number the drive answers (value, max, min, decimals), and
whether the drive's parameter list marks it as needing the raised level.

generate.py writes from this the drive tables of our drive-support library
(libs/drivesupport/ds/drivetables.inc) and the program's description tables,
so the emulated drives and their descriptions never disagree.

Speeds are raw counts of 1/60 Hz; the program shows them in min^-1 or Hz
by the drive's rated frequency and speed (kind 2: P-09, P-10; kind 1:
P1-09, P1-10).
"""
from collections import namedtuple

# number: kind 2 the parameter number, kind 1 (menu, number); fields: bit
# fields of a packed parameter as (set, name_en, name_de).
Param = namedtuple("Param", "number en de unit value max min decimals table fields")
Actual = namedtuple("Actual", "number en de unit")


def P(number, en, de, unit="", value=None, max=None, min=0, decimals=0, table=None, fields=None):
    return Param(number, en, de, unit, value, max, min, decimals, table, fields)


LANGUAGES = ["English (United States)|en_US", "Deutsch (Deutschland)|de_DE"]

TABLES = {
    "stop": [(0, "Ramp to stop", "Rampe bis Stillstand"), (1, "Coast to stop", "Austrudeln")],
    "offon": [(0, "Off", "Aus"), (1, "On", "Ein")],
    "source": [(0, "Terminals", "Klemmen"), (1, "Keypad", "Bedienfeld"), (2, "Fieldbus", "Feldbus")],
    "autotune": [(0, "Idle", "Bereit"), (1, "Start measurement", "Messung starten")],
}

# --- Kind 2 ----------------------------------------------------------------------

KIND2_GROUPS = [(0, "Basic parameters", "Grundparameter"),
                (1, "Extended parameters", "Erweiterte Parameter"),
                (2, "Advanced parameters", "Experten-Parameter")]

KIND2_PARAMETERS = [
    P(1, "Maximum speed", "Maximale Drehzahl", value=3000, max=30000),
    P(2, "Minimum speed", "Minimale Drehzahl", value=0, max=30000),
    P(3, "Acceleration time", "Beschleunigungszeit", "s", 50, 60000, 0, 1),
    P(4, "Deceleration time", "Verzögerungszeit", "s", 50, 60000, 0, 1),
    P(5, "Stop mode", "Stoppmodus", value=0, max=1, table="stop"),
    P(6, "Energy optimiser", "Energieoptimierung", value=0, max=1, table="offon"),
    P(7, "Motor rated voltage", "Motornennspannung", "V", 400, 500),
    P(8, "Motor rated current", "Motornennstrom", "A", 41, 1000, 0, 1),
    P(9, "Motor rated frequency", "Motornennfrequenz", "Hz", 50, 500, 25),
    P(10, "Motor rated speed", "Motornenndrehzahl", "min\u207b\u00b9", 1450, 30000),
    P(11, "Jog speed", "Tippdrehzahl", "Hz"),
    P(12, "Control source", "Steuerquelle", value=0, max=2, table="source"),
    P(13, "Digital input function", "Funktion Digitaleingänge"),
    P(14, "Extended menu access", "Zugang erweiterte Menüs"),
    P(15, "Motor parameter set", "Motorparametersatz"),
    P(16, "Analog input 1 format", "Format Analogeingang 1"),
    P(17, "Analog input 1 scaling", "Skalierung Analogeingang 1", "%"),
    P(18, "Analog input 1 offset", "Offset Analogeingang 1", "%"),
    P(19, "Relay output function", "Funktion Relaisausgang"),
    P(20, "Preset speed 1", "Festdrehzahl 1", value=0, max=30000, min=-30000),
    P(21, "Preset speed 2", "Festdrehzahl 2", value=0, max=30000, min=-30000),
    P(22, "Preset speed 3", "Festdrehzahl 3", value=0, max=30000, min=-30000),
    P(23, "Preset speed 4", "Festdrehzahl 4", value=0, max=30000, min=-30000),
    P(24, "Second deceleration time", "Zweite Verzögerungszeit", "s"),
    P(25, "Analog output function", "Funktion Analogausgang"),
    P(26, "Brake chopper", "Bremschopper", value=0, max=1, table="offon"),
    P(27, "Skip frequency", "Ausblendfrequenz", "Hz"),
    P(28, "Skip frequency band", "Ausblendband", "Hz"),
    P(29, "Voltage boost", "Spannungsanhebung", "%"),
    P(30, "Start and reset", "Start und Quittierung", value=0x3A5C, max=0xFFFF,
      fields=[(1, "Display scaling", "Anzeigeskalierung"), (2, "Start mode", "Startmodus"),
              (3, "Automatic reset attempts", "Automatische Quittierversuche")]),
    P(31, "Keypad start mode", "Startmodus Bedienfeld"),
    P(32, "Serial communication", "Serielle Kommunikation", value=0x0102, max=0xFFFF,
      fields=[(1, "Drive address", "Antriebsadresse"), (2, "Baud rate", "Baudrate")]),
    P(33, "Spin start", "Fangschaltung", value=1, max=1, table="offon"),
    P(34, "Thermal overload retention", "Speicherung Motorüberlast", value=1, max=1, table="offon"),
    P(35, "Analog input 2 scaling", "Skalierung Analogeingang 2", "%"),
    P(36, "Relay 2", "Relais 2", value=0x1101, max=0xFFFF,
      fields=[(1, "Relay 2 function", "Funktion Relais 2"), (2, "Relay 2 upper limit", "Relais 2 obere Grenze"),
              (3, "Relay 2 hysteresis", "Relais 2 Hysterese")]),
    P(37, "Access code", "Zugangscode"),
    P(38, "Parameter lock", "Parametersperre", value=0, max=1, table="offon"),
    P(39, "Speed display factor", "Faktor Drehzahlanzeige"),
    P(40, "Display", "Anzeige", value=0x4064, max=0xFFFF,
      fields=[(1, "Display scaling value", "Anzeige-Skalierwert"), (2, "Display source", "Anzeigequelle")]),
    P(41, "PID proportional gain", "PID-Verstärkung"),
    P(42, "PID integral time", "PID-Nachstellzeit", "s"),
    P(43, "PID differential time", "PID-Vorhaltezeit", "s"),
    P(44, "PID operating mode", "PID-Betriebsart"),
    P(45, "PID reference source", "PID-Sollwertquelle"),
    P(46, "PID digital reference", "PID-Digitalsollwert", "%"),
    P(47, "PID feedback source", "PID-Istwertquelle"),
    P(48, "Standby time", "Standby-Zeit", "s"),
    P(49, "PID wake-up level", "PID-Aufwachschwelle", "%"),
    P(50, "Fire mode input logic", "Logik Brandfalleingang"),
    P(51, "Motor control mode", "Motorregelverfahren"),
    P(52, "Motor autotune", "Motoridentifikation", value=0, max=1, table="autotune"),
    P(53, "Speed controller gain", "Verstärkung Drehzahlregler", "%"),
    P(54, "Current limit", "Stromgrenze", "%"),
    P(55, "Stator resistance", "Statorwiderstand", "\u03a9"),
    P(56, "Magnetising current", "Magnetisierungsstrom", "A"),
    P(57, "Leakage inductance", "Streuinduktivität", "mH"),
    P(58, "DC injection speed", "Drehzahl Gleichstrombremse"),
    P(59, "DC injection current", "Strom Gleichstrombremse", "%"),
    P(60, "Thermal protection", "Thermischer Schutz", value=0x0021, max=0xFFFF,
      fields=[(1, "Overload reaction", "Reaktion auf Überlast"), (2, "Fan control", "Lüftersteuerung")]),
]

# Masks and shifts of the packed parameters' fields, in field order (set 1, 2, 3).
PACKED = {
    30: [(0x00FF, 0), (0x0F00, 8), (0xF000, 12)],
    32: [(0x00FF, 0), (0xFF00, 8)],
    36: [(0x00FF, 0), (0x0F00, 8), (0xF000, 12)],
    40: [(0x3FFF, 0), (0xC000, 14)],
    60: [(0x000F, 0), (0x00F0, 4)],
}

# Parameters above this number need the raised level on kind-2 drives.
KIND2_LOCKED_ABOVE = 40

KIND2_ACTUAL = [
    Actual(1, "Analog input 1", "Analogeingang 1", "%"),
    Actual(2, "Motor current", "Motorstrom", "A"),
    Actual(3, "Motor speed", "Motordrehzahl", ""),
    Actual(4, "Speed reference", "Drehzahlsollwert", "Hz"),
    Actual(5, "DC bus voltage", "Zwischenkreisspannung", "V"),
    Actual(6, "Heatsink temperature", "Kühlkörpertemperatur", "\u00b0C"),
    Actual(7, "Motor voltage", "Motorspannung", "V"),
    Actual(8, "Output power", "Ausgangsleistung", "kW"),
    Actual(9, "Digital input status", "Status Digitaleingänge", ""),
    Actual(10, "Time since start", "Zeit seit Start", ""),
    Actual(11, "Time since trip", "Zeit seit Störung", ""),
    Actual(12, "Total run time", "Gesamtbetriebszeit", ""),
    Actual(13, "Run time counter", "Betriebszeitzähler", ""),
    Actual(14, "Time in fire mode", "Zeit im Brandfallbetrieb", ""),
    Actual(15, "Trip history", "Störungsspeicher", ""),
    Actual(16, "DC bus voltage log", "Verlauf Zwischenkreisspannung", "V"),
    Actual(17, "Heatsink temperature log", "Verlauf Kühlkörpertemperatur", "\u00b0C"),
    Actual(18, "Motor current log", "Verlauf Motorstrom", "A"),
    Actual(19, "Analog output", "Analogausgang", "%"),
    Actual(20, "PID reference", "PID-Sollwert", "%"),
    Actual(21, "Fault code", "Fehlercode", ""),
    Actual(22, "Status word", "Zustandswort", ""),
    Actual(23, "Time at current limit", "Zeit an der Stromgrenze", ""),
    Actual(24, "Time in standby", "Zeit in Bereitschaft", ""),
    Actual(25, "Internal temperature", "Innentemperatur", "\u00b0C"),
    Actual(26, "Energy consumption", "Energieverbrauch", "kWh"),
    Actual(27, "Time since maintenance", "Zeit seit Wartung", ""),
    Actual(28, "Fieldbus messages", "Feldbus-Telegramme", ""),
    Actual(29, "Fan run time", "Lüfterlaufzeit", "h"),
    Actual(30, "Drive serial number", "Seriennummer Antrieb", ""),
]

# The actual values the program shows as times (hours, minutes and seconds):
# the drive answers the hours as the value and minutes x 60 + seconds as
# the maximum. Kind 2 ("P00-" numbers), then kind 1.
KIND2_TIMES = [10, 11, 12, 14, 23, 24, 27, 43]
KIND1_TIMES = [23, 24, 31, 32, 33, 34, 65]

# --- Kind 1 ----------------------------------------------------------------------

# (menu, parameters in the drive's list, English, German)
KIND1_MENUS = [
    (1, 26, "Basic parameters", "Grundparameter"),
    (2, 41, "Extended inputs and outputs", "Erweiterte Ein- und Ausgänge"),
    (3, 21, "PID controller", "PID-Regler"),
    (4, 21, "Motor control", "Motorregelung"),
    (5, 21, "Fieldbus", "Feldbus"),
    (6, 31, "Advanced features", "Erweiterte Funktionen"),
    (7, 21, "Motor data", "Motordaten"),
    (8, 21, "Application functions", "Anwendungsfunktionen"),
    (9, 44, "User inputs and outputs", "Benutzer-Ein- und Ausgänge"),
]

# Menus from this one on need the raised level on kind-1 drives.
KIND1_LOCKED_FROM_MENU = 6

KIND1_NAMED = [
    P((1, 1), "Maximum speed", "Maximale Drehzahl", value=3000, max=30000),
    P((1, 2), "Minimum speed", "Minimale Drehzahl", value=0, max=30000),
    P((1, 3), "Acceleration time", "Beschleunigungszeit", "s", 50, 60000, 0, 1),
    P((1, 4), "Deceleration time", "Verzögerungszeit", "s", 50, 60000, 0, 1),
    P((1, 5), "Stop mode", "Stoppmodus", value=0, max=1, table="stop"),
    P((1, 6), "Energy optimiser", "Energieoptimierung", value=0, max=1, table="offon"),
    P((1, 7), "Motor rated voltage", "Motornennspannung", "V", 400, 500),
    P((1, 8), "Motor rated current", "Motornennstrom", "A", 41, 1000, 0, 1),
    P((1, 9), "Motor rated frequency", "Motornennfrequenz", "Hz", 50, 500, 25),
    P((1, 10), "Motor rated speed", "Motornenndrehzahl", "min\u207b\u00b9", 1450, 30000),
    P((1, 11), "Voltage boost", "Spannungsanhebung", "%"),
    P((1, 12), "Control source", "Steuerquelle", value=0, max=2, table="source"),
    P((1, 13), "Digital input function", "Funktion Digitaleingänge"),
    P((1, 14), "Extended menu access", "Zugang erweiterte Menüs"),
    P((2, 40), "Partial access code", "Teilzugangscode"),
    P((4, 2), "Motor autotune", "Motoridentifikation", value=0, max=1, table="autotune"),
    P((6, 30), "Full access code", "Vollzugangscode"),
]
# P2-01 to P2-10: the preset speeds.
for _n in range(1, 11):
    KIND1_NAMED.append(P((2, _n), "Preset speed %d" % _n, "Festdrehzahl %d" % _n, value=0, max=30000, min=-30000))

KIND1_ACTUAL_COUNT = 60
KIND1_ACTUAL_NAMED = {
    1: ("Analog input 1", "Analogeingang 1", "%"),
    2: ("Analog input 2", "Analogeingang 2", "%"),
    3: ("Speed reference", "Drehzahlsollwert", ""),
    4: ("Motor speed", "Motordrehzahl", ""),
    5: ("Motor current", "Motorstrom", "A"),
    6: ("Speed controller reference", "Sollwert Drehzahlregler", ""),
    7: ("Ramp output", "Rampenausgang", ""),
    8: ("DC bus voltage", "Zwischenkreisspannung", "V"),
    9: ("Heatsink temperature", "Kühlkörpertemperatur", "\u00b0C"),
    10: ("Motor voltage", "Motorspannung", "V"),
    11: ("Output power", "Ausgangsleistung", "kW"),
    12: ("Motor torque", "Motordrehmoment", "%"),
    13: ("Run time counter", "Betriebszeitzähler", ""),
    14: ("Digital input status", "Status Digitaleingänge", ""),
}

# Values of the drive's status and variables blocks (group 7, "actvalint"):
# index, English, German, unit. Both kinds.
STATUS_VALUES = [(0x58, "Drive state", "Antriebszustand", ""),
                 (0x101, "Output speed", "Ausgangsdrehzahl", ""),
                 (0x102, "Output current", "Ausgangsstrom", "A")]

# Actual values kept per parameter set (sets 1 to 4) by both kinds.
PER_SET_NUMBERS = [13, 15, 16, 17, 18, 47]

# The PC's own control parameters of both kinds (running the drive by hand):
# index of the "control" keyword (0xD0000 + index), English, German.
CONTROLS = [(92, "Manual control off", "Manuelle Steuerung Aus"),
            (93, "Setpoint", "Sollwert"),
            (94, "Enable", "Freigabe")]

STATES = [(0, "Stopped", "Gestoppt"), (1, "Running", "Läuft"), (2, "Tripped", "Störung"),
          (3, "Inhibited", "Gesperrt"), (4, "Standby", "Bereitschaft"), (5, "Autotune", "Identifikation"),
          (6, "Fire mode", "Brandfallbetrieb"), (7, "Mains loss", "Netzausfall"), (8, "DC injection", "Gleichstrombremse")]

ERRORS = [(1, "Brake channel over current", "Überstrom Bremskanal"),
          (2, "Brake resistor overload", "Überlast Bremswiderstand"),
          (3, "Output over current", "Überstrom Ausgang"),
          (4, "Motor thermal overload", "Thermische Überlast Motor"),
          (5, "Power stage trip", "Störung Leistungsteil"),
          (6, "Over voltage on DC bus", "Überspannung Zwischenkreis"),
          (7, "Under voltage on DC bus", "Unterspannung Zwischenkreis"),
          (8, "Heatsink over temperature", "Übertemperatur Kühlkörper"),
          (9, "Under temperature", "Untertemperatur"),
          (10, "Factory default parameters loaded", "Werkseinstellung geladen"),
          (11, "External trip", "Externe Störung"),
          (12, "Serial communication fault", "Fehler serielle Kommunikation"),
          (13, "Excessive DC ripple", "Zu hohe Zwischenkreiswelligkeit"),
          (14, "Input phase loss", "Netzphasenausfall"),
          (15, "Instantaneous over current", "Überstrom sofort"),
          (16, "Thermistor fault", "Thermistorfehler"),
          (17, "Internal memory fault", "Fehler interner Speicher"),
          (18, "Analog input current out of range", "Analogeingang außer Bereich"),
          (19, "Motor autotune failed", "Motoridentifikation fehlgeschlagen"),
          (20, "Output phase loss", "Motorphasenausfall")]
