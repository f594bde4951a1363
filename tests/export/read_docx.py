"""Prints a DOCX as python-docx reads it, as JSON: paragraphs (style, text) and tables (cell text,
whether every run of the cell is bold)."""
import json
import sys

import docx

document = docx.Document(sys.argv[1])
print(json.dumps({
    "paragraphs": [{"style": p.style.name, "text": p.text} for p in document.paragraphs],
    "tables": [[[{"text": cell.text,
                  "bold": all(run.bold for p in cell.paragraphs for run in p.runs)}
                 for cell in row.cells] for row in table.rows] for table in document.tables],
}))
