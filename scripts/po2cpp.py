#!/usr/bin/env python3
"""Compiles gettext catalogues (po/xx.po, UTF-8) into the C++ table the
program looks its texts up in (textos::tabla). The program's texts are CP850
byte strings, so both sides are converted to CP850 here; a letter CP850 has
no place for is an error, since the screen could not draw it.

    po2cpp.py OUT.cpp po/en.po [po/xx.po ...]

The language code is the file's name. Untranslated (empty) and fuzzy
entries are left out: the program shows the Spanish text for them."""

import os
import re
import sys

# printf conversions: a text with any is used as a format, and a translation
# that changed them would read arguments that are not there.
CONVERSION = re.compile(r"%[-+ #0]*[0-9]*(?:\.[0-9]+)?(?:hh|h|ll|l|z)?[a-zA-Z%]")


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise SystemExit(f"{where}: expected a quoted string")
    out, i, body = [], 0, s[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in escapes:
                raise SystemExit(f"{where}: unknown escape")
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    entries, cur, field, fuzzy = [], {}, None, False

    def flush():
        nonlocal cur, field, fuzzy
        if "msgid" in cur and cur["msgid"] != "" and cur.get("msgstr", "") != "" and not fuzzy:
            entries.append((cur["msgid"], cur["msgstr"]))
        cur, field, fuzzy = {}, None, False

    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            where = f"{path}:{n}"
            line = line.rstrip("\n")
            if not line.strip():
                flush()
                continue
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
                continue
            if line.startswith("#"):
                continue
            for key in ("msgid", "msgstr"):
                if line.startswith(key + " "):
                    if key == "msgid" and "msgid" in cur:
                        flush()
                    field = key
                    cur[key] = unquote(line[len(key) + 1:], where)
                    break
            else:
                if line.startswith('"') and field:
                    cur[field] += unquote(line, where)
                else:
                    raise SystemExit(f"{where}: not understood: {line}")
    flush()
    return entries


def literal(text, where):
    try:
        data = text.encode("cp850")
    except UnicodeEncodeError as e:
        raise SystemExit(f"{where}: {e.object[e.start:e.end]!r} has no CP850 code")
    # Hex escapes end at the next hex digit, so each byte stands alone.
    return '"' + "".join(f'\\x{b:02X}" "' if b >= 0x80 or b < 0x20 or chr(b) in '"\\' else chr(b)
                         for b in data) + '"'


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    out, rows = sys.argv[1], []
    for path in sys.argv[2:]:
        code = os.path.splitext(os.path.basename(path))[0]
        for es, tr in read_po(path):
            where = f"{path}: {es!r}"
            if CONVERSION.findall(es) != CONVERSION.findall(tr):
                raise SystemExit(f"{where}: the translation must keep the conversions {CONVERSION.findall(es)}")
            rows.append(f"    {{{literal(code, where)}, {literal(es, where)}, {literal(tr, where)}}},")
    text = ("// Written by scripts/po2cpp.py from po/*.po; edit those, not this.\n"
            '#include "platform/textos_tabla.h"\n\n'
            "namespace textos::tabla {\n\n"
            "const ENTRADA ENTRADAS[] = {\n" + "\n".join(rows) +
            ("\n" if rows else "") + "    {nullptr, nullptr, nullptr},\n};\n"
            f"const std::size_t NENTRADAS = {len(rows)};\n\n"
            "}  // namespace textos::tabla\n")
    with open(out + ".tmp", "w", encoding="ascii") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
