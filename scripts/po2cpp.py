#!/usr/bin/env python3
"""Compiles gettext catalogues (po/xx.po, UTF-8) into the C++ table the
program looks its texts up in (textos::tabla). The program's texts are CP850
byte strings, so both sides are converted to CP850 here; a letter CP850 has
no place for is an error, since the screen could not draw it.

    po2cpp.py OUT.cpp po/en.po [po/xx.po ...]

The language code is the file's name. Untranslated (empty) and fuzzy
entries are left out: the program shows the Spanish text for them.

A msgid with printf conversions is a format, and its translation must have
the same conversions in the same order (flags, width, precision and
positions alike), none of them %n, and the c-format flag, so that msgfmt
--check sees it as well. A repeated msgid, a line that is not UTF-8 or any
such fault stops the build with file:line and nothing is written."""

import os
import re
import sys

# A printf conversion as glibc reads it: argument position, flags (' and I
# too), width and precision (either may be * or *N$), length, conversion.
# This is the one list of them the check knows; %% is in it so that the
# second % of "%%d" is not read as the start of another conversion.
CONVERSION = re.compile(r"""%
    (?:[1-9][0-9]*\$)?
    [-+ #0'I]*
    (?:\*(?:[1-9][0-9]*\$)?|[0-9]+)?
    (?:\.(?:\*(?:[1-9][0-9]*\$)?|[0-9]*))?
    (?:hh|h|ll|l|L|q|j|z|Z|t)?
    [diouxXeEfFgGaAcCsSpnm%]""", re.X)


class ERRORES(Exception):
    """What is wrong with a catalogue, one "file:line: reason" each."""


def conversions(text):
    """The conversions TEXT would have printf read, in order (%% aside),
    and the places where a % starts none."""
    found, stray, i = [], [], 0
    while True:
        i = text.find("%", i)
        if i < 0:
            return found, stray
        m = CONVERSION.match(text, i)
        if m is None:
            stray.append(text[i:i + 2])
            i += 1
            continue
        if m.group() != "%%":
            found.append(m.group())
        i = m.end()


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise ERRORES(f"{where}: expected a quoted string")
    out, i, body = [], 0, s[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in escapes:
                raise ERRORES(f"{where}: unknown escape")
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


def lines(path):
    """PATH's lines as text, each with its number; a line that is not UTF-8
    is an error of its own."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise ERRORES(f"{path}: cannot be read: {e.strerror}")
    for n, raw in enumerate(data.split(b"\n"), 1):
        try:
            yield n, raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise ERRORES(f"{path}:{n}: not UTF-8 (byte 0x{raw[e.start]:02X} at column {e.start + 1})")


def read_po(path):
    """Every entry of PATH as a dict: msgid, msgstr, their line numbers
    (idline, strline) and its flags."""
    entries, cur, field, flags = [], {}, None, set()

    def flush():
        nonlocal cur, field, flags
        if "msgid" in cur:
            cur["flags"] = flags
            cur.setdefault("msgstr", "")
            entries.append(cur)
        cur, field, flags = {}, None, set()

    for n, line in lines(path):
        where = f"{path}:{n}"
        line = line.rstrip("\r")
        if not line.strip():
            flush()
            continue
        if line.startswith("#,"):
            if "msgid" in cur:
                flush()
            flags |= {f.strip() for f in line[2:].split(",")}
            continue
        if line.startswith("#"):
            continue
        for key in ("msgid", "msgstr"):
            if line.startswith(key + " "):
                if key == "msgid" and "msgid" in cur:
                    flush()
                if key == "msgstr" and ("msgid" not in cur or "msgstr" in cur):
                    raise ERRORES(f"{where}: msgstr without its msgid")
                field = key
                cur[key] = unquote(line[len(key) + 1:], where)
                cur["idline" if key == "msgid" else "strline"] = n
                break
        else:
            if line.startswith('"') and field:
                cur[field] += unquote(line, where)
            else:
                raise ERRORES(f"{where}: not understood: {line}")
    flush()
    return entries


def check(path, entries):
    """The reasons PATH's ENTRIES cannot go into the program: a repeated
    msgid, a format without its c-format flag, and a translation whose
    conversions are not its msgid's, in the same order."""
    errors, seen = [], {}
    for e in entries:
        es, tr = e["msgid"], e["msgstr"]
        at, atstr = f"{path}:{e['idline']}", f"{path}:{e.get('strline', e['idline'])}"
        if es in seen:
            errors.append(f"{at}: msgid {es!r} already at line {seen[es]}")
            continue
        seen[es] = e["idline"]
        if es == "":
            continue
        want, stray = conversions(es)
        if any(c.endswith("n") for c in want):
            errors.append(f"{at}: %n in the msgid {es!r}")
        if want and stray:
            errors.append(f"{at}: {stray[0]!r} starts no printf conversion in {es!r}")
        if want and "c-format" not in e["flags"]:
            errors.append(f"{at}: {es!r} has conversions; mark it '#, c-format'")
        if tr == "" or "fuzzy" in e["flags"]:
            continue
        got, stray_tr = conversions(tr)
        if any(c.endswith("n") for c in got):
            errors.append(f"{atstr}: %n in the translation {tr!r}")
        elif got != want:
            errors.append(f"{atstr}: the translation {tr!r} has the conversions {got},"
                          f" its msgid {want}")
        elif want and stray_tr:
            errors.append(f"{atstr}: {stray_tr[0]!r} starts no printf conversion in {tr!r}")
    return errors


def literal(text, where):
    try:
        data = text.encode("cp850")
    except UnicodeEncodeError as e:
        raise ERRORES(f"{where}: {e.object[e.start:e.end]!r} has no CP850 code")
    # Hex escapes end at the next hex digit, so each byte stands alone.
    return '"' + "".join(f'\\x{b:02X}" "' if b >= 0x80 or b < 0x20 or chr(b) in '"\\' else chr(b)
                         for b in data) + '"'


def table(paths):
    """The C++ table of PATHS' translations; every catalogue is read and
    checked before it fails, so one run names every fault."""
    rows, errors = [], []
    for path in paths:
        code = os.path.splitext(os.path.basename(path))[0]
        try:
            entries = read_po(path)
        except ERRORES as e:
            errors.append(str(e))
            continue
        found = check(path, entries)
        errors += found
        if found:
            continue
        for e in entries:
            if e["msgid"] == "" or e["msgstr"] == "" or "fuzzy" in e["flags"]:
                continue
            idat, strat = f"{path}:{e['idline']}", f"{path}:{e['strline']}"
            try:
                rows.append(f"    {{{literal(code, path)}, {literal(e['msgid'], idat)},"
                            f" {literal(e['msgstr'], strat)}}},")
            except ERRORES as x:
                errors.append(str(x))
    if errors:
        raise ERRORES("\n".join(errors))
    return ("// Written by scripts/po2cpp.py from po/*.po; edit those, not this.\n"
            '#include "platform/textos_tabla.h"\n\n'
            "namespace textos::tabla {\n\n"
            "const ENTRADA ENTRADAS[] = {\n" + "\n".join(rows) +
            ("\n" if rows else "") + "    {nullptr, nullptr, nullptr},\n};\n"
            f"const std::size_t NENTRADAS = {len(rows)};\n\n"
            "}  // namespace textos::tabla\n")


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    try:
        text = table(sys.argv[2:])
    except ERRORES as e:
        raise SystemExit(str(e))
    with open(out + ".tmp", "w", encoding="ascii") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
