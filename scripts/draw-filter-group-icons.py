#!/usr/bin/env python3
"""Draws the task bar's filter-group icons: one SVG per parameter filter group
of the demonstration drive ("group%d.svg") and the two comparison entries
("groupcomparediff.svg", "groupdatasetdiff.svg") into resources/src/icons,
then renders each at 24x24 pixels into resources/ with rsvg-convert (Debian:
librsvg2-bin). Each icon is a tile in the colour of its area with a white
pictogram; the drawings are this program's own."""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "resources" / "src" / "icons"
OUT = ROOT / "resources"

W = 'fill="none" stroke="#fff" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"'
FILL = 'fill="#fff"'

# Pictograms in a 24 x 24 box, drawn over the tile.
MOTOR = f'<rect x="4" y="7" width="11" height="10" rx="1.5" {W}/><path d="M15 12h5M7 7v-2h5v2" {W}/>'
PICTURES = {
    # Basic settings: a gear.
    1: f'<circle cx="12" cy="12" r="3.2" {W}/><path d="M12 4v3M12 17v3M4 12h3M17 12h3M6.3 6.3l2.1 2.1M15.6 15.6l2.1 2.1M6.3 17.7l2.1-2.1M15.6 8.4l2.1-2.1" {W}/>',
    # Setpoints: a target.
    2: f'<circle cx="12" cy="12" r="7" {W}/><circle cx="12" cy="12" r="3.5" {W}/><circle cx="12" cy="12" r="1.2" {FILL}/>',
    # Digital inputs: an arrow into a square wave.
    3: f'<path d="M3 12h4M5 10l2 2-2 2" {W}/><path d="M9 16h3V8h4v8h4" {W}/>',
    # Analog inputs: an arrow into a wave.
    4: f'<path d="M3 12h4M5 10l2 2-2 2" {W}/><path d="M9 12c2-6 3.5-6 5 0s3 6 6 0" {W}/>',
    # Digital outputs: a square wave and an arrow out.
    5: f'<path d="M3 16h3V8h4v8h3" {W}/><path d="M15 12h6M19 10l2 2-2 2" {W}/>',
    # Analog output: a wave and an arrow out.
    6: f'<path d="M3 12c2-6 3.5-6 5 0s3 6 5 0" {W}/><path d="M15 12h6M19 10l2 2-2 2" {W}/>',
    # Protection: a shield.
    7: f'<path d="M12 3l7 3v5c0 5-3.5 8-7 10-3.5-2-7-5-7-10V6z" {W}/><path d="M9 12l2 2 4-4" {W}/>',
    # Braking: a disc with a caliper.
    8: f'<circle cx="11" cy="13" r="6.5" {W}/><circle cx="11" cy="13" r="1.5" {FILL}/><path d="M15 4h4v6" {W}/>',
    # Motor data: a motor with a data sheet line.
    9: MOTOR + f'<path d="M6.5 10.5h6M6.5 13.5h4" {W}/>',
    # Fieldbus: three stations on a line.
    10: f'<path d="M3 16h18M6 16v-5M12 16v-5M18 16v-5" {W}/><rect x="4" y="6" width="4" height="5" rx="1" {FILL}/><rect x="10" y="6" width="4" height="5" rx="1" {FILL}/><rect x="16" y="6" width="4" height="5" rx="1" {FILL}/>',
    # Process controller: a closed loop.
    11: f'<path d="M6 9a7 7 0 0 1 12 0M18 15a7 7 0 0 1-12 0" {W}/><path d="M18 5v4h-4M6 19v-4h4" {W}/>',
    # Error handling: a warning sign.
    12: f'<path d="M12 4l8.5 15h-17z" {W}/><path d="M12 10v4" {W}/><circle cx="12" cy="16.8" r="1.1" {FILL}/>',
    # Device: the drive's housing with its display.
    13: f'<rect x="6" y="3" width="12" height="18" rx="1.5" {W}/><rect x="8.5" y="6" width="7" height="4" {FILL}/><path d="M9 14h6M9 17h6" {W}/>',
    # Motor control: a motor fed by a wave.
    33: MOTOR + f'<path d="M6.5 12c1-2.5 2-2.5 3 0s2 2.5 3 0" {W}/>',
    # Motor model: a motor and its curve.
    34: MOTOR + f'<path d="M6.5 15c2 0 3-5 6-5" {W}/>',
    # Motor protection: a motor behind a shield.
    61: MOTOR + f'<path d="M17 14l3 1.3v2c0 2-1.5 3.2-3 4-1.5-.8-3-2-3-4v-2z" fill="#fff"/>',
}
COLOURS = {1: "#3b6ea5", 2: "#3b6ea5", 3: "#2e8b57", 4: "#2e8b57", 5: "#2e8b57", 6: "#2e8b57",
           7: "#b5482f", 8: "#b5482f", 9: "#7a5aa6", 10: "#2f7f8f", 11: "#3b6ea5", 12: "#b5482f",
           13: "#5a6470", 33: "#7a5aa6", 34: "#7a5aa6", 61: "#7a5aa6"}

SHEET = '<rect x="{x}" y="{y}" width="9" height="12" rx="1" fill="#fff" stroke="#444"/>'
NOT_EQUAL = '<path d="M9.5 19.5h5M9.5 22h5M13.5 18l-3 5.5" stroke="#c00" stroke-width="1.4" stroke-linecap="round"/>'
EXTRA = {
    # Values that differ from the compared file: two sheets and "not equal".
    "groupcomparediff": SHEET.format(x=2, y=2) + SHEET.format(x=13, y=2)
    + '<path d="M4 6h5M4 9h5M15 6h5M15 9h3" stroke="#8aa"/>' + NOT_EQUAL,
    # Values whose two data sets differ: "1" and "2" and "not equal".
    "groupdatasetdiff": '<rect x="2" y="2" width="9" height="12" rx="1" fill="#3b6ea5"/>'
    '<rect x="13" y="2" width="9" height="12" rx="1" fill="#2e8b57"/>'
    f'<path d="M5.5 5.5l1.5-1.2v7.5" {W}/><path d="M15.5 6a2 2 0 0 1 4 .5c0 1.5-4 3.5-4 5.5h4" {W}/>' + NOT_EQUAL,
}


def svg(body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">{body}</svg>\n'


def main():
    drawings = {f"group{g}": f'<rect x="1" y="1" width="22" height="22" rx="4" fill="{COLOURS[g]}"/>' + body
                for g, body in PICTURES.items()}
    drawings.update(EXTRA)
    for name, body in drawings.items():
        source = SRC / f"{name}.svg"
        source.write_text(svg(body), encoding="utf-8")
        subprocess.run(["rsvg-convert", "-w", "24", "-h", "24", "-o", str(OUT / f"{name}.png"), str(source)],
                       check=True)


if __name__ == "__main__":
    main()
