#!/usr/bin/python3
"""Writes the web build's gallery (gallery.html): one card per circuit with
its screenshot, its heading and the first sentence of its text in each guide
(docs/guia.md, docs/guide.md), and the link that opens it on the page. The
guides stay the one place where the circuits are described. The gallery
takes the page's language (idioma.js): Spanish as written, and in English the
English text first with the English screenshots (docs/img/en).

    galeria.py GUIA_MD GUIDE_MD DESTINO"""
import html
import os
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
IMAGENES = os.path.join(os.path.dirname(os.path.abspath(GUIA)), "img")
numeros = sorted(set(es) | set(en))
tarjetas = []
for n in numeros:
    titulo_es, frase_es = es.get(n, ("", ""))
    titulo_en, frase_en = en.get(n, ("", ""))
    # A circuit without an English screenshot keeps the Spanish one in English.
    ingles = f' data-en="img/en/sim{n:02d}.png"' if os.path.exists(os.path.join(IMAGENES, "en", f"sim{n:02d}.png")) else ""
    tarjetas.append(f"""<article id="sim{n:02d}">
  <a class="abrir" href="index.html?c={n:02d}"><img src="img/sim{n:02d}.png"{ingles} alt="Sim{n:02d}"></a>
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
<title data-tr>Korvel: galer\u00eda de circuitos</title>
<style>
  body { margin: 1em auto; max-width: 80em; padding: 0 1em; font: 15px/1.45 sans-serif; }
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(22em, 1fr)); gap: 1.2em; }
  article { border: 1px solid #bbb; padding: 0.6em; }
  img { width: 100%; height: auto; display: block; }
  h2 { margin: 0.3em 0; font-size: 1.1em; }
  article p:last-child { color: #444; }
</style>
</head>
<body>
<h1 data-tr>Korvel: galer\u00eda de circuitos</h1>
<p><a class="abrir" href="index.html">Korvel</a> &middot; <a href="guia.html" lang="es">Gu\u00eda de uso</a> &middot;
<a href="guide.html" lang="en">User guide</a></p>
<main>
""" + "\n".join(tarjetas) + """
</main>
<script src="idioma.js"></script>
<script>
'use strict';
// In the language chosen, its text comes first with its screenshot; a
// language asked for in the address goes on to the circuits opened from here.
(function () {
  const idioma = window.korvelIdioma;
  idioma.traducir(document);
  for (const card of document.querySelectorAll('article')) {
    const propio = card.querySelector('p[lang="' + idioma.codigo + '"]');
    if (propio) card.insertBefore(propio, card.querySelector('p[lang]'));
    const img = card.querySelector('img');
    if (img.dataset[idioma.codigo]) img.src = img.dataset[idioma.codigo];
  }
  if (idioma.pedido) {
    for (const a of document.querySelectorAll('a.abrir')) {
      const href = a.getAttribute('href');
      a.setAttribute('href', href + (href.includes('?') ? '&' : '?') + 'lang=' + idioma.codigo);
    }
  }
})();
</script>
</body>
</html>
""")
