#!/usr/bin/env python3
"""Turns the user guide (Markdown) into the help page the editor opens.

Usage: guide_to_html.py GUIDE.md OUT.html

Knows the part of Markdown the guide uses: headings, paragraphs, lists, tables, fenced and
indented code, pictures, links, `code`, **bold** and _italic_. Each second-level heading
starts a section and gets an entry in the navigation bar.
"""
import html
import re
import sys

STYLE = """
  :root { --accent: #1a73e8; --ink: #1f2933; --muted: #5f6b7a; --line: #dde2e8; }
  * { box-sizing: border-box; }
  body { margin: 0; font: 15px/1.6 "DejaVu Sans", "Segoe UI", Arial, sans-serif; color: var(--ink);
         background: #f4f6f9; }
  header { background: linear-gradient(90deg, #1f4e79, #2f80c7); color: #fff; padding: 28px 0 24px; }
  header h1 { margin: 0; font-size: 28px; font-weight: 600; }
  header p { margin: 4px 0 0; opacity: .9; }
  .wrap { max-width: 900px; margin: 0 auto; padding: 0 24px; }
  nav { background: #fff; border-bottom: 1px solid var(--line); }
  nav a { display: inline-block; padding: 10px 12px 10px 0; margin-right: 12px; color: var(--accent);
          text-decoration: none; }
  section { background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 6px 24px 18px;
            margin: 20px 0; }
  h2 { font-size: 20px; margin: 18px 0 8px; }
  h3 { font-size: 16px; margin: 16px 0 4px; }
  code { background: #eef2f7; border-radius: 4px; padding: 0 4px; }
  pre { background: #eef2f7; border-radius: 6px; padding: 10px 14px; overflow-x: auto; }
  pre code { padding: 0; }
  table { border-collapse: collapse; width: 100%; }
  td, th { text-align: left; vertical-align: top; padding: 6px 10px; border-bottom: 1px solid var(--line); }
  th { background: #f6f8fa; }
  figure { margin: 12px 0; }
  figure img { max-width: 100%; border: 1px solid var(--line); border-radius: 6px; }
  figcaption { color: var(--muted); font-size: 13px; }
  footer { color: var(--muted); font-size: 13px; padding: 8px 0 32px; }
"""


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


def inline(text):
    """Escapes the text and applies the inline forms."""
    parts = re.split(r"(`[^`]+`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
            continue
        s = html.escape(part, quote=False)
        s = re.sub(r"!\[([^\]]*)\]\(([^)\s]+)\)",
                   lambda m: '<img src="%s" alt="%s">' % (html.escape(m.group(2)), m.group(1)), s)
        s = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)",
                   lambda m: '<a href="%s">%s</a>' % (html.escape(m.group(2)), m.group(1)), s)
        s = re.sub(r"\*\*(.+?)\*\*", r"<b>\1</b>", s)
        s = re.sub(r"(?<![\w])_(.+?)_(?![\w])", r"<i>\1</i>", s)
        out.append(s)
    return "".join(out)


def table(rows):
    cells = [[c.strip() for c in r.strip().strip("|").split("|")] for r in rows]
    body = [r for r in cells[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
    out = ["<table>", "<tr>" + "".join("<th>%s</th>" % inline(c) for c in cells[0]) + "</tr>"]
    out += ["<tr>" + "".join("<td>%s</td>" % inline(c) for c in r) + "</tr>" for r in body]
    out.append("</table>")
    return "\n".join(out)


def convert(lines):
    title, lead, body, nav = "Plotforge user guide", "", [], []
    para, items, kind = [], [], None
    in_section = False
    i = 0

    def flush():
        nonlocal para, items, kind
        if para:
            text = " ".join(para)
            m = re.fullmatch(r"!\[([^\]]*)\]\(([^)\s]+)\)", text)
            if m:
                body.append('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>'
                            % (html.escape(m.group(2)), html.escape(m.group(1)), html.escape(m.group(1))))
            else:
                body.append("<p>" + inline(text) + "</p>")
        if items:
            tag = "ol" if kind == "ol" else "ul"
            body.append("<%s>\n%s\n</%s>" % (tag, "\n".join("<li>%s</li>" % inline(t) for t in items), tag))
        para, items, kind = [], [], None

    while i < len(lines):
        line = lines[i].rstrip("\n")
        stripped = line.strip()
        if stripped.startswith("```"):
            flush()
            code = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                code.append(lines[i].rstrip("\n"))
                i += 1
            body.append("<pre><code>" + html.escape("\n".join(code)) + "</code></pre>")
        elif line.startswith("    ") and not para and not items:
            flush()
            code = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                code.append(lines[i].rstrip("\n")[4:])
                i += 1
            while code and not code[-1].strip():
                code.pop()
            body.append("<pre><code>" + html.escape("\n".join(code)) + "</code></pre>")
            continue
        elif stripped.startswith("# "):
            flush()
            title = stripped[2:].strip()
        elif stripped.startswith("## "):
            flush()
            text = stripped[3:].strip()
            if in_section:
                body.append("</section>")
            body.append('<section id="%s">\n<h2>%s</h2>' % (slug(text), inline(text)))
            nav.append((slug(text), text))
            in_section = True
        elif stripped.startswith("### "):
            flush()
            body.append("<h3>%s</h3>" % inline(stripped[4:].strip()))
        elif stripped.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].strip().startswith("|"):
                rows.append(lines[i])
                i += 1
            body.append(table(rows))
            continue
        elif re.match(r"^[-*] ", stripped) and not line.startswith("  "):
            if kind != "ul":
                flush()
            kind = "ul"
            items.append(stripped[2:])
        elif re.match(r"^\d+\. ", stripped) and not line.startswith("  "):
            if kind != "ol":
                flush()
            kind = "ol"
            items.append(re.sub(r"^\d+\. ", "", stripped))
        elif not stripped:
            flush()
        elif items and line.startswith("  "):
            items[-1] += " " + stripped
        elif not nav and not body and not lead and title and not para and stripped.startswith("_"):
            lead = stripped.strip("_")
        else:
            para.append(stripped)
        i += 1
    flush()
    if in_section:
        body.append("</section>")
    return title, lead, nav, body


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        title, lead, nav, body = convert(f.readlines())
    page = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        "<title>%s</title>" % html.escape(title),
        "<style>%s</style>" % STYLE,
        "</head>",
        "<body>",
        '<header><div class="wrap">',
        "  <h1>%s</h1>" % html.escape(title),
        "  <p>%s</p>" % inline(lead) if lead else "",
        "</div></header>",
        '<nav><div class="wrap">' + "".join('<a href="#%s">%s</a>' % (a, html.escape(t)) for a, t in nav) + "</div></nav>",
        '<main class="wrap">',
        "\n".join(body),
        "</main>",
        '<footer><div class="wrap">Plotforge — Interactive Image Map Editor.</div></footer>',
        "</body>",
        "</html>",
    ]
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(p for p in page if p) + "\n")


if __name__ == "__main__":
    main()
