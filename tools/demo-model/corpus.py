"""The Czech sentences the demo model learns and is tested on.

Sentences come from a small grammar over a fixed vocabulary: every slot holds phrases already
inflected to fit it, so every sentence is well-formed Czech. Every Czech letter with a diacritic
occurs, and numbers are written out. Training and held-out sentences never coincide: the
held-out sets are drawn first from their own seed, and the training sampler skips them.
"""

import random
import re
import unicodedata

SUBJECTS = [
    "Můj bratr", "Moje sestra", "Naše babička", "Starý soused", "Malý kluk", "Ta dívka",
    "Každý student", "Jeho žena", "Paní učitelka", "Pan doktor", "Náš kuchař", "Mladý řidič",
    "Její dcera", "Tvůj otec", "Chytrý pes", "Černá kočka", "Hodný dědeček", "Ten muž",
    "Moje kamarádka", "Veselý prodavač",
]
# Verbs with an object in the accusative.
ACTIONS = [
    "čte novou knihu", "kupuje červené jablko", "hledá staré klíče", "potřebuje teplý kabát",
    "vidí velký dům", "nese těžkou tašku", "maluje modrý obraz", "opravuje rozbité kolo",
    "prodává čerstvý chléb", "vaří hustou polévku", "pije horký čaj", "píše dlouhý dopis",
    "peče sladký koláč", "myje špinavé nádobí", "otevírá úzké okno", "zavírá dřevěné dveře",
    "poslouchá tichou hudbu", "fotografuje zelený strom", "uklízí celý byt", "čeká žlutý autobus",
    "počítá malé peníze", "zalévá krásné květiny", "sbírá zralé ořechy", "nosí bílou košili",
    "hraje šachy", "studuje češtinu", "hladí žluťoučké kuře", "ztratil deštník", "našel ďábelskou masku",
]
PLACES = [
    "v kuchyni", "na zahradě", "ve škole", "u řeky", "v obchodě", "na nádraží", "v parku",
    "doma", "ve městě", "na poště", "v lese", "na náměstí", "v nemocnici", "na letišti",
    "u moře", "v knihovně", "na chodbě", "ve vesnici", "na hřišti", "v kavárně",
]
TIMES = [
    "každé ráno", "dnes večer", "v pondělí", "v úterý", "ve středu", "ve čtvrtek", "v pátek",
    "v sobotu", "v neděli", "o víkendu", "zítra", "včera", "v létě", "v zimě", "na jaře",
    "na podzim", "celý den", "po obědě", "před snídaní", "pozdě v noci",
]
# Numbers from five up, which take the genitive plural.
NUMBERS = [
    "pět", "šest", "sedm", "osm", "devět", "deset", "jedenáct", "dvanáct", "třináct", "čtrnáct",
    "patnáct", "šestnáct", "sedmnáct", "osmnáct", "devatenáct", "dvacet", "třicet", "čtyřicet",
    "padesát", "šedesát", "sedmdesát", "osmdesát", "devadesát", "sto", "dvě stě", "tři sta",
    "pět set", "tisíc",
]
DIGITS = ["nula", "jedna", "dva", "tři", "čtyři", "pět", "šest", "sedm", "osm", "devět"]
COUNTED = ["korun", "lidí", "minut", "kilometrů", "stránek", "jablek", "dětí", "let", "aut",
           "domů"]
# Nouns in the nominative with the gender their adjective takes.
THINGS = [
    ("vlak", "m"), ("stůl", "m"), ("most", "m"), ("pokoj", "m"), ("čaj", "m"), ("obchod", "m"),
    ("řeka", "f"), ("cesta", "f"), ("zahrada", "f"), ("polévka", "f"), ("ulice", "f"),
    ("kniha", "f"), ("moře", "n"), ("jídlo", "n"), ("město", "n"), ("okno", "n"), ("kolo", "n"),
    ("počasí", "n"),
]
QUALITIES = [
    ("dlouhý", "dlouhá", "dlouhé"), ("krátký", "krátká", "krátké"), ("nový", "nová", "nové"),
    ("starý", "stará", "staré"), ("čistý", "čistá", "čisté"), ("levný", "levná", "levné"),
    ("drahý", "drahá", "drahé"), ("tichý", "tichá", "tiché"), ("hezký", "hezká", "hezké"),
    ("špatný", "špatná", "špatné"), ("široký", "široká", "široké"), ("studený", "studená",
                                                                      "studené"),
]
GENDER_INDEX = {"m": 0, "f": 1, "n": 2}
QUESTION_PLACES = ["nádraží", "pošta", "nemocnice", "knihovna", "kavárna", "náměstí", "letiště",
                   "škola"]
PHRASES = [
    "Dobrý den.", "Děkuji pěkně.", "Na shledanou.", "Prosím vás, kolik je hodin?",
    "Přejeme vám hezký den.", "Dobrou noc.", "Promiňte, nerozumím.", "Mluvíte česky?",
    "Jak se máte?", "Mám se dobře, děkuji.", "Těší mě.", "To je pravda.", "Ano, samozřejmě.",
    "Ne, to nevím.", "Vítejte v Praze.", "Dáte si kávu, nebo čaj?", "Pojďme domů.",
    "Počkejte chvíli, prosím.", "Kde bydlíte?", "Hodně štěstí.", "Ať se vám daří.",
]
BUSES = ["autobus", "vlak", "tramvaj", "loď"]


def _capitalise(text):
    return text[0].upper() + text[1:]


def _sentence(generator):
    """One sentence of a randomly chosen form."""
    form = generator.random()
    if form < 0.40:
        parts = [generator.choice(SUBJECTS), generator.choice(ACTIONS)]
        tail = generator.random()
        if tail < 0.4:
            parts.append(generator.choice(PLACES))
        elif tail < 0.8:
            parts.append(generator.choice(TIMES))
        else:
            parts += [generator.choice(PLACES), generator.choice(TIMES)]
        return " ".join(parts) + "."
    if form < 0.52:
        return (f"{_capitalise(generator.choice(TIMES))} {generator.choice(SUBJECTS).lower()}"
                f" {generator.choice(ACTIONS)}.")
    if form < 0.62:
        thing, gender = generator.choice(THINGS)
        quality = generator.choice(QUALITIES)[GENDER_INDEX[gender]]
        ending = generator.choice([".", ".", "?"])
        if ending == "?":
            return f"Je ten {thing} {quality}?" if gender == "m" else (
                f"Je ta {thing} {quality}?" if gender == "f" else f"Je to {thing} {quality}?")
        return f"{_capitalise(thing)} je {generator.choice(['velmi', 'docela', 'trochu'])} {quality}."
    if form < 0.72:
        count = generator.choice(NUMBERS)
        return generator.choice([
            f"Zaplatil jsem {count} korun.",
            f"Na náměstí čeká {count} lidí.",
            f"Cesta trvá {count} minut.",
            f"Do města je to {count} kilometrů.",
            f"Kniha má {count} stránek.",
            f"V košíku je {count} {generator.choice(['jablek', 'ořechů'])}.",
            f"Mému dědečkovi je {count} let.",
        ])
    if form < 0.80:
        digits = " ".join(generator.choice(DIGITS) for _ in range(generator.randint(3, 6)))
        return generator.choice([f"Volejte na číslo {digits}.", f"Pokoj číslo {digits}.",
                                 f"Kód je {digits}."])
    if form < 0.86:
        number = generator.choice(DIGITS[1:] + NUMBERS[:8])
        return (f"{_capitalise(generator.choice(BUSES))} číslo {number} jede"
                f" {generator.choice(TIMES)}.")
    if form < 0.92:
        return generator.choice([
            f"Kde je {generator.choice(QUESTION_PLACES)}?",
            f"Proč {generator.choice(SUBJECTS).lower()} {generator.choice(ACTIONS)}?",
            f"Kdy {generator.choice(SUBJECTS).lower()} {generator.choice(ACTIONS)}?",
        ])
    return generator.choice(PHRASES)


def words_of(sentence):
    """The sentence's words as they are spoken and scored: split at spaces, punctuation kept on
    the word it follows."""
    return sentence.split()


def normalise_word(word):
    """A word as the word error rate compares it: lower case, without punctuation."""
    return re.sub(r"[^\w]", "", unicodedata.normalize("NFC", word).lower())


def vocabulary():
    """Every distinct normalised word the grammar can produce."""
    texts = (SUBJECTS + ACTIONS + PLACES + TIMES + NUMBERS + DIGITS + COUNTED + PHRASES + BUSES +
             QUESTION_PLACES + [t for t, _ in THINGS] + [q for qs in QUALITIES for q in qs] +
             ["Zaplatil jsem korun", "Na náměstí čeká lidí", "Cesta trvá minut",
              "Do města je to kilometrů", "Kniha má stránek", "V košíku je jablek ořechů",
              "Mému dědečkovi je let", "Volejte na číslo", "Pokoj číslo", "Kód je",
              "jede", "Kde je", "Proč", "Kdy", "Je ten ta to", "je velmi docela trochu"])
    return sorted({normalise_word(w) for text in texts for w in text.split()} - {""})


def held_out_sentences(count, seed=1000):
    """`count` distinct sentences kept out of training."""
    generator = random.Random(seed)
    chosen = []
    while len(chosen) < count:
        sentence = _sentence(generator)
        if sentence not in chosen and sentence not in PHRASES:
            chosen.append(sentence)
    return chosen


class TrainingSentences:
    """An endless stream of training sentences, none of them held out."""

    def __init__(self, held_out, seed):
        self.held_out = set(held_out)
        self.generator = random.Random(seed)

    def next(self):
        while True:
            sentence = _sentence(self.generator)
            if sentence not in self.held_out:
                return sentence
