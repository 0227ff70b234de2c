// The language of the page and of the gallery, chosen once as the program
// chooses its own from KORVEL_LANG: ?lang= in any form the program takes
// ("en", "EN", "en-US", "en_US.UTF-8"), else the browser's language; Spanish
// when neither names a language Korvel speaks. The page hands the code it
// chose to the program, so the two never disagree.
'use strict';

window.korvelIdioma = (function () {
  // The page's own words by their Spanish text, for each language the
  // program has a catalogue for (po/*.po); Spanish is the pages as written.
  const PALABRAS = {
    en: {
      'Enlace a este ajuste': 'Link to this setting',
      'Dirección de este ajuste': 'Address of this setting',
      'copiado': 'copied',
      'Galería': 'Gallery',
      'Korvel: galería de circuitos': 'Korvel: circuit gallery',
    },
  };
  const ESPANOL = 'es';
  const IDIOMAS = [ESPANOL].concat(Object.keys(PALABRAS).sort());

  // The language before the first mark of a locale, in lower case; '' when
  // Korvel has no catalogue for it.
  function codigoDe(pedido) {
    const codigo = pedido.split(/[-_.@]/)[0].toLowerCase();
    return IDIOMAS.includes(codigo) ? codigo : '';
  }

  // An empty ?lang= is no choice, as an empty KORVEL_LANG is none.
  const pedido = new URLSearchParams(window.location.search).get('lang') || '';
  const codigo = codigoDe(pedido || navigator.language || '') || ESPANOL;

  // An asked-for language Korvel lacks is said once, in Spanish since Spanish
  // follows, as the program says it for KORVEL_LANG; the browser's language
  // is the machine's and is followed silently.
  let aviso = '';
  if (pedido && !codigoDe(pedido)) {
    const lista = IDIOMAS.map((c, i) => (i === 0 ? '' : i + 1 === IDIOMAS.length ? ' y ' : ', ') + c).join('');
    aviso = `lang="${pedido}" no es un idioma de Korvel (son ${lista}); se usa el español.`;
  }

  function tr(es) { return (PALABRAS[codigo] || {})[es] || es; }

  // The elements marked data-tr (their text) and every aria-label, in the
  // language chosen; the document says which it is.
  function traducir(documento) {
    documento.documentElement.lang = codigo;
    for (const e of documento.querySelectorAll('[data-tr]')) e.textContent = tr(e.textContent.trim());
    for (const e of documento.querySelectorAll('[aria-label]')) e.setAttribute('aria-label', tr(e.getAttribute('aria-label')));
  }

  return { IDIOMAS, codigo, pedido, aviso, codigoDe, tr, traducir };
})();
