#!/usr/bin/python3
"""Writes the web build's gallery (gallery.html): one card per circuit with
its screenshot, its heading and the first sentence of its text in each guide
(docs/guia.md, docs/guide.md), and the link that opens it on the page. The
guides stay the one place where the circuits are described.

    galeria.py GUIA_MD GUIDE_MD DESTINO"""
import html
import re
import sys

import markdown

GUIA, GUIDE, DESTINO = sys.argv[1:4]


def circuitos(fuente):
    """{number: (heading, first sentence as HTML)} from a guide's ### SimNN sections."""
    with open(fuente, encoding="utf-8") as f:
        texto = f.read()
    hallados = {}
    for m in re.finditer(r"^### Sim(\d\d): ([^\n]+)\n(.*?)(?=^#)", texto, re.M | re.S):
        numero, titulo, cuerpo = int(m.group(1)), m.group(2).strip(), m.group(3)
        titulo = titulo[:1].upper() + titulo[1:]
        parrafos = [p for p in re.split(r"\n\s*\n", cuerpo) if p.strip() and not p.strip().startswith("![")]
        parrafo = " ".join(parrafos[0].split()) if parrafos else ""
        # The first sentence: up to a full stop followed by a capital letter.
        fin = re.search(r"[.!?](?=\s+[\"“A-ZÁÉÍÓÚÑ¿])", parrafo)
        frase = parrafo[: fin.end()] if fin else parrafo
        hallados[numero] = (titulo, markdown.markdown(frase)[3:-4])  # without <p></p>
    return hallados


es, en = circuitos(GUIA), circuitos(GUIDE)
numeros = sorted(set(es) | set(en))
tarjetas = []
for n in numeros:
    titulo_es, frase_es = es.get(n, ("", ""))
    titulo_en, frase_en = en.get(n, ("", ""))
    tarjetas.append(f"""<article id="sim{n:02d}">
  <a class="abrir" href="index.html?c={n:02d}"><img src="img/sim{n:02d}.png" alt="Sim{n:02d}"></a>
  <h2><a class="abrir" href="index.html?c={n:02d}">Sim{n:02d}</a></h2>
  <p lang="es"><b>{html.escape(titulo_es)}.</b> {frase_es}</p>
  <p lang="en"><b>{html.escape(titulo_en)}.</b> {frase_en}</p>
</article>""")

with open(DESTINO, "w", encoding="utf-8") as f:
    f.write("""<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Korvel: galer\u00eda de circuitos</title>
<style>
  body { margin: 1em auto; max-width: 80em; padding: 0 1em; font: 15px/1.45 sans-serif; }
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(22em, 1fr)); gap: 1.2em; }
  article { border: 1px solid #bbb; padding: 0.6em; }
  img { width: 100%; height: auto; display: block; }
  h2 { margin: 0.3em 0; font-size: 1.1em; }
  p[lang="en"] { color: #444; }
</style>
</head>
<body>
<h1>Korvel: galer\u00eda de circuitos <small lang="en">/ circuit gallery</small></h1>
<p><a href="index.html">Korvel</a> &middot; <a href="guia.html">Gu\u00eda de uso</a> &middot;
<a href="guide.html" lang="en">User guide</a></p>
<main>
""" + "\n".join(tarjetas) + """
</main>
</body>
</html>
""")
