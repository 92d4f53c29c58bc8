#!/usr/bin/env python3
"""Writes the standard queries of data/queries in the exact form the program
saves them (UTF-16LE with a byte-order mark, CR LF line ends), so that loading
and saving a shipped query gives the same bytes. Edit the table below and run
it again: python3 devtools/queries/make_standard_queries.py data/queries"""

import os
import sys


def q(text):
    return '"' + text.replace('"', '""') + '"'


def col(heading, expr, sort="", width=80, flag=""):
    line = "TAG=" + q(heading) + "," + q(expr)
    if flag or sort or width != 80:
        line += "," + flag + "," + sort + "," + str(width)
    return line


def gen(expr, op, value="", action="ADD", sense="IF", prompt=None, mc=""):
    prompting = "Y" if prompt is not None else "N"
    return "FILTER=GEN,%s,%s,%s,%s,%s,%s,%s%s" % (action, sense, prompting, q(prompt or ""), q(expr), mc,
                                                 q(op), value)


def rel(relation, prompt, action="ADD", sense="IF", org="", sp="", gens=0):
    line = "FILTER=REL,%s,%s,Y,%s,%s,%s,%s" % (action, sense, q(prompt), relation, org, sp)
    if gens > 0:
        line += ",%d" % gens
    return line


def query(record_type, title, desc, columns, filters, group="General", portrait=False):
    lines = ["[Lindorel Query]", "VERSION=3.0", "TYPE=" + record_type, "ATTR=READ_ONLY", "GROUP1=" + q(group)]
    for paragraph in desc.split("\n"):
        lines.append("DESC=")
        if not paragraph:
            lines.append("")
        for i in range(0, len(paragraph), 75):
            lines.append(paragraph[i:i + 75])
        lines.append(".")
    lines += ["TITLE=" + q(title), "SUBTITLE=" + q("%#x"),
              "ORIENTATION=" + ("PORTRAIT" if portrait else "LANDSCAPE"), "MULTIPAGE_HANDLING=DOWN_FIRST"]
    lines += columns + filters
    return "\r\n".join(lines) + "\r\n"


PERSON = [col("Name", "INDI.NAME", "ASC", 160), col("Born", "INDI.BIRT.DATE"), col("Birth Place", "INDI.BIRT.PLAC", width=160),
          col("Died", "INDI.DEAT.DATE")]

QUERIES = {
    "All Individuals": query("INDI", "All Individuals", "Every individual of the project, by name.", PERSON, []),
    "Individuals Born in a Place": query(
        "INDI", "Individuals Born in a Place",
        "Individuals whose birth place contains the text you give, for example a town or a county.",
        PERSON, [gen("INDI.BIRT.PLAC", "contains", prompt="Birth place contains")], "Places"),
    "Individuals Who Died in a Place": query(
        "INDI", "Individuals Who Died in a Place",
        "Individuals whose place of death contains the text you give.",
        PERSON + [col("Death Place", "INDI.DEAT.PLAC", width=160)],
        [gen("INDI.DEAT.PLAC", "contains", prompt="Death place contains")], "Places"),
    "Individuals Born Between Two Dates": query(
        "INDI", "Individuals Born Between Two Dates",
        "Individuals born after the first date and before the second.\nIndividuals without a birth date are left out.",
        PERSON, [gen("INDI.BIRT.DATE", ">", prompt="Born after"),
                 gen("INDI.BIRT.DATE", "<", action="EXC", sense="UNLESS", prompt="Born before")], "Dates"),
    "Individuals With a Name": query(
        "INDI", "Individuals With a Name",
        "Individuals whose name contains the text you give (any part of the name).",
        PERSON, [gen("INDI.NAME", "contains", prompt="Name contains")], "Names"),
    "Possible Duplicates by Name": query(
        "INDI", "Possible Duplicates by Name",
        "Every individual, sorted by name and then birth date, so that people of the same name stand next to each other and possible duplicates are easy to spot.",
        [col("Name", "INDI.NAME", "ASC", 160), col("Born", "INDI.BIRT.DATE", "ASC"), col("Birth Place", "INDI.BIRT.PLAC", width=160),
         col("Died", "INDI.DEAT.DATE"), col("Parents", "INDI.FAMC", width=120)], [], "Data checks"),
    "Individuals Without Parents": query(
        "INDI", "Individuals Without Parents",
        "Individuals who are not linked to a parent family: the ends of the known lines.",
        PERSON, [gen("INDI.FAMC", "null")], "Data checks"),
    "Individuals Without Any Family": query(
        "INDI", "Individuals Without Any Family",
        "Individuals linked neither to parents nor to a spouse family: people who may have been entered and forgotten.",
        PERSON, [gen("INDI.FAMC", "null"), gen("INDI.FAMS", "exists", action="EXC")], "Data checks"),
    "Individuals Without a Spouse Family": query(
        "INDI", "Individuals Without a Spouse Family",
        "Individuals who are not a partner in any family.",
        PERSON, [gen("INDI.FAMS", "null")], "Families"),
    "Possibly Living Individuals": query(
        "INDI", "Possibly Living Individuals",
        "Individuals with no death or burial, born in 1906 or later or with no birth date. Check them before you publish the tree.",
        PERSON, [gen("INDI.DEAT", "exists", sense="UNLESS"), gen("INDI.BURI", "exists", action="EXC"),
                 gen("INDI.BIRT.DATE", "<", ',DATE,"1906"', action="EXC")], "Privacy"),
    "Individuals Without Source Citations": query(
        "INDI", "Individuals Without Source Citations",
        "Individuals with no source citation on the record itself, on a name, or on the birth or death.",
        PERSON, [gen("INDI.SOUR", "null"), gen("INDI.NAME.SOUR", "exists", action="EXC"),
                 gen("INDI.BIRT.SOUR", "exists", action="EXC"), gen("INDI.DEAT.SOUR", "exists", action="EXC")],
        "Sources"),
    "Individuals Without a Birth Date": query(
        "INDI", "Individuals Without a Birth Date", "Individuals whose birth, if any, carries no date.",
        PERSON, [gen("INDI.BIRT.DATE", "null")], "Data checks"),
    "Individuals Without a Sex": query(
        "INDI", "Individuals Without a Sex", "Individuals whose sex has not been recorded.",
        PERSON, [gen("INDI.SEX", "null")], "Data checks"),
    "Individuals With an Occupation": query(
        "INDI", "Individuals With an Occupation", "Individuals with at least one occupation, and their first one.",
        [col("Name", "INDI.NAME", "ASC", 160), col("Occupation", "INDI.OCCU", width=160), col("Born", "INDI.BIRT.DATE")],
        [gen("INDI.OCCU", "exists")], "General"),
    "Ancestors of an Individual": query(
        "INDI", "Ancestors of an Individual", "Every ancestor of the individual you choose, through all parent families.",
        PERSON, [rel("ANC", "Ancestors of")], "Relatives"),
    "Descendants of an Individual": query(
        "INDI", "Descendants of an Individual", "The individual you choose and all descendants.",
        PERSON, [rel("DESC", "Descendants of", org="ORG")], "Relatives"),
    "Descendants and Their Spouses": query(
        "INDI", "Descendants and Their Spouses",
        "The individual you choose, all descendants and the spouses of them all.",
        PERSON, [rel("DESC", "Descendants of", org="ORG", sp="SP")], "Relatives"),
    "Marriages by Date": query(
        "FAM", "Marriages by Date", "Every family with a marriage, in order of the marriage date.",
        [col("Marriage", "FAM.MARR.DATE", "ASC"), col("Place", "FAM.MARR.PLAC", width=160),
         col("Husband", "FAM.HUSB", width=160), col("Wife", "FAM.WIFE", width=160)],
        [gen("FAM.MARR", "exists")], "Families"),
    "Families Without Children": query(
        "FAM", "Families Without Children", "Families with no child linked to them.",
        [col("Husband", "FAM.HUSB", "ASC", 160), col("Wife", "FAM.WIFE", width=160), col("Marriage", "FAM.MARR.DATE")],
        [gen("FAM.CHIL", "null")], "Families"),
    "Families Without a Marriage Date": query(
        "FAM", "Families Without a Marriage Date", "Families whose marriage, if any, carries no date.",
        [col("Husband", "FAM.HUSB", "ASC", 160), col("Wife", "FAM.WIFE", width=160)],
        [gen("FAM.MARR.DATE", "null")], "Data checks"),
    "Sources Without an Author": query(
        "SOUR", "Sources Without an Author", "Sources whose author has not been entered.",
        [col("Title", "SOUR.TITL", "ASC", 240), col("Publication", "SOUR.PUBL", width=200)],
        [gen("SOUR.AUTH", "null")], "Sources"),
    "All Sources": query(
        "SOUR", "All Sources", "Every source, by title.",
        [col("Title", "SOUR.TITL", "ASC", 240), col("Author", "SOUR.AUTH", width=160), col("Publication", "SOUR.PUBL", width=200)],
        [], "Sources"),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data/queries"
    os.makedirs(folder, exist_ok=True)
    for name, text in QUERIES.items():
        with open(os.path.join(folder, name + ".qkq"), "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
