"""The report's tables, written into the document and read back from it.

Each table stands between the markers <!-- table NAME --> and
<!-- end table NAME -->, so that a check can find it again and compare it,
character for character, with the table the code computes now.
"""
import re


class Table:
    def __init__(self, name, header, rows, align=None):
        self.name = name
        self.header = list(header)
        self.rows = [list(r) for r in rows]
        self.align = align or (["l"] + ["r"] * (len(self.header) - 1))

    def lines(self):
        rule = ["---:" if a == "r" else "---" for a in self.align]
        out = ["| " + " | ".join(self.header) + " |", "|" + "|".join(rule) + "|"]
        out += ["| " + " | ".join(r) + " |" for r in self.rows]
        return out

    def markdown(self):
        return "\n".join([f"<!-- table {self.name} -->"] + self.lines() + [f"<!-- end table {self.name} -->"])


def tables_in(text):
    """The tables of a document, by name: their lines between the markers."""
    found = {}
    for match in re.finditer(r"<!-- table (\S+) -->\n(.*?)\n<!-- end table \1 -->", text, re.S):
        found[match.group(1)] = match.group(2).split("\n")
    return found


def compare(tables, text, subset=False):
    """Differences between tables computed now and those in the document
    text. With subset, the tables computed hold some of the rows only: each
    must stand in the document as it is computed now."""
    written = tables_in(text)
    problems = []
    for t in tables:
        if t.name not in written:
            problems.append(f"table {t.name}: not in the document")
            continue
        if subset:
            lines = t.lines()
            for k in (0, 1):
                if lines[k] != written[t.name][k]:
                    problems.append(f"table {t.name}, line {k + 1}:\n  document: {written[t.name][k]}\n  code now: {lines[k]}")
            for line in lines[2:]:
                if line not in written[t.name][2:]:
                    problems.append(f"table {t.name}: a row computed now is not in the document:\n  {line}")
            continue
        for k, (now, then) in enumerate(zip(t.lines(), written[t.name])):
            if now != then:
                problems.append(f"table {t.name}, line {k + 1}:\n  document: {then}\n  code now: {now}")
        if len(t.lines()) != len(written[t.name]):
            problems.append(f"table {t.name}: {len(written[t.name])} lines in the document, "
                            f"{len(t.lines())} computed now")
    return problems


def fmt(value, digits):
    """A number with a fixed count of decimals; minus zero written as zero."""
    text = f"{value:.{digits}f}"
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def sig(value, digits=3):
    """A number with a fixed count of significant digits, in scientific form."""
    return f"{value:.{digits - 1}e}"
