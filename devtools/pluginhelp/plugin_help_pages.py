#!/usr/bin/env python3
"""Writes the plugins help (Help/plugins/) from one table of the script API.

Usage: plugin_help_pages.py <api.tsv> <output folder>

The table has one row per name: name, kind, arguments, results, a line of
description (tab separated; "#" starts a comment line). Kinds: function,
item pointer, date, datepoint, age, rich text, section. Beside it,
api_pages.txt holds each name's page: "== <kind> <name>", the description,
"@ argument: text" lines, "= what it returns" and "> example" lines. A row
without its page (or a page without its row) stops the build. The pages:
introduction.htm, api/api.htm (every name) and one page per row in the
folder of its kind (api/Functions/, api/Objects/Item_Pointer/, ...), the
folders the plugin editor's Current Function Help opens.
"""

import html
import os
import sys

FOLDERS = {
    "function": "Functions",
    "item pointer": "Objects/Item_Pointer",
    "date": "Objects/date",
    "datepoint": "Objects/datept",
    "age": "Objects/age",
    "rich text": "Objects/rich_text",
    "section": "Objects/section",
}
TITLES = {
    "function": "Functions",
    "item pointer": "Item pointer methods (qk.PITEM)",
    "date": "Date methods (qk.DATE)",
    "datepoint": "Date point methods (qk.DATEPOINT)",
    "age": "Age methods (qk.AGE)",
    "rich text": "Rich text methods (qk.RICHTEXT)",
    "section": "Report section methods (qk.SECTION)",
}
STYLE = "body{font-family:sans-serif;margin:2em;max-width:50em}code{background:#eee;padding:0 .2em}"


def page(title, body, up):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>"
            "<style>%s</style></head><body>\n<h1>%s</h1>\n%s\n<p><a href=\"%s\">Plugin help</a></p>\n"
            "</body></html>\n" % (html.escape(title), STYLE, html.escape(title), body, up))


KINDS_BY_LENGTH = sorted(FOLDERS, key=len, reverse=True)


def read_pages(path):
    """The blocks of api_pages.txt by (kind, name)."""
    pages = {}
    current = None
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("== "):
                head = line[3:].strip()
                kind = next((k for k in KINDS_BY_LENGTH if head.startswith(k + " ")), None)
                if not kind:
                    sys.exit("%s:%d: unknown kind in %r" % (path, number, head))
                current = {"description": [], "arguments": [], "returns": [], "example": []}
                pages[(kind, head[len(kind) + 1:].strip())] = current
            elif current is None or not line.strip():
                continue
            elif line.startswith("@ "):
                name, _, text = line[2:].partition(": ")
                current["arguments"].append((name.strip(), text.strip()))
            elif line.startswith("= "):
                current["returns"].append(line[2:].strip())
            elif line.startswith("> "):
                current["example"].append(line[2:])
            else:
                current["description"].append(line.strip())
    return pages


def page_body(call, arguments, results, details, up_to_api):
    parts = ["<p>%s</p>" % html.escape(" ".join(details["description"]))]
    parts.append("<p><code>%s(%s)</code></p>" % (html.escape(call), html.escape(arguments)))
    parts.append("<h2>Parameters</h2>")
    if details["arguments"]:
        parts.append("<table>")
        for name, text in details["arguments"]:
            parts.append("<tr><th align=left valign=top><code>%s</code></th><td>%s</td></tr>"
                         % (html.escape(name), html.escape(text)))
        parts.append("</table>")
    else:
        parts.append("<p>None.</p>")
    parts.append("<h2>Returns</h2>")
    parts.append("<p>%s</p>" % html.escape(" ".join(details["returns"]) or
                                         ("Nothing." if results in ("", "none") else results)))
    if details["example"]:
        parts.append("<h2>Example</h2>")
        parts.append("<pre>%s</pre>" % html.escape("\n".join(details["example"])))
    parts.append("<p><a href=\"%sapi.htm\">All names</a></p>" % up_to_api)
    return "\n".join(parts)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows = []
    with open(sys.argv[1], encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = (line.split("\t") + [""] * 5)[:5]
            if cells[1] not in FOLDERS:
                sys.exit("unknown kind %r of %r" % (cells[1], cells[0]))
            rows.append(cells)
    pages = read_pages(os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "api_pages.txt"))
    rows_by_key = {(r[1], r[0]) for r in rows}
    missing = sorted(rows_by_key - set(pages))
    extra = sorted(set(pages) - rows_by_key)
    if missing or extra:
        sys.exit("pages missing for %s; pages without a row: %s" % (missing, extra))
    out = sys.argv[2]
    for folder in FOLDERS.values():
        os.makedirs(os.path.join(out, "api", folder), exist_ok=True)
    index = []
    for kind, title in TITLES.items():
        names = sorted((r for r in rows if r[1] == kind), key=lambda r: r[0].lower())
        if not names:
            continue
        index.append("<h2>%s</h2>\n<ul>" % html.escape(title))
        for name, _, arguments, results, description in names:
            link = FOLDERS[kind] + "/" + name + ".htm"
            index.append("<li><a href=\"%s\"><code>%s</code></a> %s</li>" % (link, html.escape(name),
                                                                              html.escape(description)))
            depth = FOLDERS[kind].count("/") + 2
            up = "../" * depth + "introduction.htm"
            call = name if kind == "function" else "object:" + name
            body = page_body(call, arguments, results, pages[(kind, name)], "../" * (depth - 1))
            with open(os.path.join(out, "api", link), "w", encoding="utf-8") as f:
                f.write(page(name, body, up))
        index.append("</ul>")
    with open(os.path.join(out, "api", "api.htm"), "w", encoding="utf-8") as f:
        f.write(page("Lindorel script API", "\n".join(index), "../introduction.htm"))
    intro = ("<p>Plugins are Lua 5.3 scripts (<code>.qk_lua</code> files) that read and change the open "
             "file through the script API. Write them in the plugin editor (Tools &gt; Plugins... &gt; More &gt;&gt; "
             "&gt; New...): Edit &gt; Insert Script Header gives the header the Plugins window reads; F5 runs the "
             "script under the debugger, F9 sets a breakpoint, F10, F11 and Shift+F11 step; F1 opens the page of "
             "the API name under the caret.</p>\n"
             "<h2>Limits</h2>\n"
             "<p>A plugin's Lua state may use at most 512 MB of memory: an allocation beyond that fails at once "
             "with Lua's error \"not enough memory\" (the run ends; changes it made can be rolled back). The running "
             "window's Stop ends the script at its next allocation, or at the latest after another thousand "
             "instructions.</p>\n"
             "<p>One call of a library function that neither allocates nor returns cannot be stopped: Stop takes "
             "effect only when it returns. The case to know is Lua's pattern matching (<code>string.find</code>, "
             "<code>string.match</code>, <code>string.gmatch</code>, <code>string.gsub</code>): a pattern that "
             "backtracks a great deal, such as several <code>.-</code> or <code>a*</code> items in a row matched "
             "against a long text that does not fit them, can run for minutes in one call. Keep patterns on long "
             "texts anchored and simple, or match with <code>string.find(text, word, 1, true)</code> (a plain "
             "search), and split long texts first.</p>\n"
             "<p>Language packs carry scripts too (<code>lang.qk_lua</code> and its tables): they run whenever the "
             "pack is used, but without what starts programs, writes files or loads native code "
             "(<code>os.execute</code>, <code>io.popen</code>, <code>os.remove</code>, <code>io.open</code> for "
             "writing, <code>package.loadlib</code>, precompiled chunks).</p>\n"
             "<p><a href=\"api/api.htm\">The script API</a></p>")
    with open(os.path.join(out, "introduction.htm"), "w", encoding="utf-8") as f:
        f.write(page("Writing plugins", intro, "introduction.htm"))


if __name__ == "__main__":
    main()
