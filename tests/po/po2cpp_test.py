#!/usr/bin/env python3
"""scripts/po2cpp.py on small catalogues: what it takes into the program's
table and what stops the build, said at the catalogue's file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "po2cpp.py")

HEADER = b'''msgid ""
msgstr ""
"Language: xx\\n"
"Content-Type: text/plain; charset=UTF-8\\n"

'''
BASE = HEADER.count(b"\n")


def entry(es, tr, flags="c-format"):
    text = f"#, {flags}\n" if flags else ""
    return (text + f'msgid "{es}"\nmsgstr "{tr}"\n\n').encode("utf-8")


def run(body):
    """po2cpp.py's exit code, its standard error, the table written (or
    None) and the catalogue's path."""
    with tempfile.TemporaryDirectory() as d:
        po, out = os.path.join(d, "xx.po"), os.path.join(d, "tabla.cpp")
        with open(po, "wb") as f:
            f.write(HEADER + body)
        r = subprocess.run([sys.executable, SCRIPT, out, po], capture_output=True, text=True)
        table = open(out, encoding="ascii").read() if os.path.exists(out) else None
        return r.returncode, r.stderr, table, po


class Conversiones(unittest.TestCase):
    # A translation that changes what printf would read is refused at the
    # msgstr's line (the third of an entry, its flag first).
    REFUSED = [
        ("%s aparece dos veces", "%s appears %*s twice"),
        ("%s aparece dos veces", "%s appears %1$n twice"),
        ("%s aparece dos veces", "%n%s appears twice"),
        ("%d barridos", "%'d sweeps"),
        ("%d barridos", "%ld sweeps"),
        ("%d barridos", "%hhn sweeps"),
        ("%02d barridos", "%2d sweeps"),
        ("u1 = %.2f", "u1 = %.*f"),
        ("u1 = %.2f", "u1 = %.3f"),
        ("%s y %s", "%2$s and %1$s"),
        ("%1$s y %2$s", "%2$s and %1$s"),
        ("%s y %s", "%s and"),
        ("%s", "%s %s"),
        ("Pausa", "Pause %s"),
        ("%s al 50%%", "%s at 50%"),
        ("%s al 50%%", "%s at 50% duty"),
    ]
    # Kept: the same conversions in the same order, whatever text is around.
    TAKEN = [
        ("%s aparece dos veces", "%s appears twice"),
        ("%1$s y %2$s", "%1$s and %2$s"),
        ("%-*s|%5.*f", "%-*s | %5.*f"),
        ("%s al 50%%", "%s at 50%%"),
        ("%s", "%%%s%%"),
        ("u1 = %.2f, M-1 = %d", "u1 = %.2f and M-1 = %d"),
    ]

    def test_changed_conversions_stop_the_build_at_the_msgstr(self):
        for es, tr in self.REFUSED:
            with self.subTest(msgid=es, msgstr=tr):
                code, err, table, po = run(entry(es, tr))
                self.assertNotEqual(code, 0)
                self.assertIn(f"{po}:{BASE + 3}:", err)
                self.assertNotIn("Traceback", err)
                self.assertIsNone(table)

    def test_the_same_conversions_are_taken(self):
        for es, tr in self.TAKEN:
            with self.subTest(msgid=es, msgstr=tr):
                code, err, table, _ = run(entry(es, tr))
                self.assertEqual(code, 0, err)
                self.assertIn(f'{{"xx", "{es}", "{tr}"}},', table)

    def test_a_fuzzy_or_empty_translation_is_left_out_unchecked(self):
        code, err, table, _ = run(entry("%s aparece", "%n appears", "fuzzy, c-format") +
                                  entry("%s falta", ""))
        self.assertEqual(code, 0, err)
        self.assertIn("NENTRADAS = 0;", table)


class Catalogo(unittest.TestCase):
    # Faults of the catalogue itself: the text that shows it, and the line
    # (counted from the first entry) po2cpp.py must name.
    CASES = [
        ("repeated msgid", entry("Pausa", "Pause", None) + entry("Pausa", "Break", None), 4),
        ("repeated untranslated msgid", entry("Pausa", "", None) + entry("Pausa", "Pause", None), 4),
        ("format without c-format", entry("%s aparece dos veces", "%s appears twice", None), 1),
        ("msgid with %n", entry("%s%n", "%s%n"), 2),
        ("msgid with a stray %", entry("%s al 50% ", "%s at 50% "), 2),
        ("msgstr not UTF-8", entry("Pausa", "Pause", None).replace(b"Pause", b"Pa\xffse"), 2),
        ("msgid not UTF-8", b'# comment\nmsgid "Pa\xc3"\nmsgstr "Pause"\n', 2),
        ("unknown escape", entry("Pausa", "Pau\\ase", None), 2),
        ("line not understood", b'msgid "Pausa"\nmsgctxt "x"\nmsgstr "Pause"\n', 2),
    ]

    def test_faults_stop_the_build_at_their_line(self):
        for name, body, line in self.CASES:
            with self.subTest(name):
                code, err, table, po = run(body)
                self.assertNotEqual(code, 0)
                self.assertIn(f"{po}:{BASE + line}:", err)
                self.assertNotIn("Traceback", err)
                self.assertIsNone(table)

    def test_every_fault_is_named_in_one_run(self):
        body = entry("%s y %s", "%s and %d") + entry("Pausa", "Pause", None) + entry("Pausa", "Break", None)
        code, err, table, po = run(body)
        self.assertNotEqual(code, 0)
        self.assertIn(f"{po}:{BASE + 3}:", err)
        self.assertIn(f"{po}:{BASE + 8}:", err)
        self.assertIsNone(table)

    def test_the_shipped_catalogues_are_taken(self):
        podir = os.path.join(os.path.dirname(SCRIPT), "..", "po")
        catalogues = sorted(os.path.join(podir, n) for n in os.listdir(podir) if n.endswith(".po"))
        with tempfile.TemporaryDirectory() as d:
            r = subprocess.run([sys.executable, SCRIPT, os.path.join(d, "t.cpp")] + catalogues,
                               capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
