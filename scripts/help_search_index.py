#!/usr/bin/env python3
"""Writes the help's search index: every page of the help folder with its
title, first sentence and whether it is a page that lists the others, and every word with the pages that hold it, as a
small script that the search page loads (a script file, not JSON, so that
search works from file: URLs in any browser).

Usage: help_search_index.py HELP_FOLDER OUTPUT_JS
"""
import html
import json
import os
import re
import sys

# Pages that list the others: found last.
HUBS = {"welcometolindorel.html", "helpindex.html", "search.html"}
STOP = {"a", "an", "and", "are", "as", "at", "be", "by", "for", "from", "in", "is", "it", "its", "of", "on",
        "or", "the", "to", "with", "this", "that", "which", "when", "you", "your"}


def inline_text(fragment):
    return html.unescape(re.sub(r"(?s)<[^>]+>", "", fragment))


def page_text(source):
    body = re.sub(r"(?is)<(script|style)\b.*?</\1>", " ", source)
    body = re.sub(r"(?is)<div class=\"bar\">.*?</div>", " ", body)
    body = re.sub(r"(?s)<[^>]+>", " ", body)
    return html.unescape(body)


def main():
    folder, output = sys.argv[1], sys.argv[2]
    pages, words = [], {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".html"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            source = f.read()
        title = re.search(r"(?is)<title>(.*?)</title>", source)
        title = html.unescape(title.group(1)).replace(" - Lindorel Help", "").strip() if title else name
        first = re.search(r"(?is)<p>(.*?)</p>", source)
        summary = " ".join(inline_text(first.group(1)).split()) if first else ""
        if len(summary) > 160:
            summary = summary[:157].rsplit(" ", 1)[0].rstrip(".,;:") + "..."
        index = len(pages)
        pages.append([name, title, summary, 1 if name in HUBS else 0])
        for word in set(re.findall(r"[\w']+", page_text(source).lower() + " " + title.lower())):
            word = word.strip("'")
            if len(word) < 2 or word in STOP or word.isdigit():
                continue
            words.setdefault(word, []).append(index)
    with open(output, "w", encoding="utf-8") as f:
        f.write("// Generated at build time from the help pages; do not edit.\n")
        f.write("var LINDOREL_HELP_PAGES = " + json.dumps(pages, ensure_ascii=False, separators=(",", ":")) + ";\n")
        f.write("var LINDOREL_HELP_WORDS = " + json.dumps(words, ensure_ascii=False, sort_keys=True,
                                                     separators=(",", ":")) + ";\n")


if __name__ == "__main__":
    main()
