#!/usr/bin/python3
"""Renders a Markdown document of the project (docs/guide.md, docs/guia.md,
README.md) as a page of its own for the web build, with python3-markdown.
The pages lie side by side with the docs' pictures: links between the
documents go to their pages (guia.html, guide.html, readme.html), and
pictures under docs/ are looked for beside the page."""
import html
import re
import sys

import markdown

FUENTE, DESTINO = sys.argv[1], sys.argv[2]

with open(FUENTE, encoding="utf-8") as f:
    texto = f.read()

PAGINAS = {"guia": "guia.html", "guide": "guide.html", "README": "readme.html"}
texto = re.sub(r"\]\((?:\.\./)?(?:docs/)?(guia|guide|README)\.md(#[^)]*)?\)",
               lambda m: "](%s%s)" % (PAGINAS[m.group(1)], m.group(2) or ""), texto)
texto = re.sub(r"\]\(docs/", "](", texto)

cuerpo = markdown.markdown(texto, extensions=["tables", "fenced_code", "toc"])
titulo = re.search(r"^# (.+)$", texto, re.M)
titulo = titulo.group(1) if titulo else "Korvel"
idioma = "es" if FUENTE.endswith("guia.md") else "en"

with open(DESTINO, "w", encoding="utf-8") as f:
    f.write("""<!DOCTYPE html>
<html lang="%s">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%s</title>
<style>
  body { max-width: 56em; margin: 1em auto; padding: 0 1em; font: 16px/1.5 sans-serif; }
  img { max-width: 100%%; }
  table { border-collapse: collapse; }
  td, th { border: 1px solid #999; padding: 2px 6px; }
  code, pre { background: #f0f0f0; }
</style>
</head>
<body>
<p><a href="index.html">Korvel</a></p>
%s
</body>
</html>
""" % (idioma, html.escape(titulo), cuerpo))
