#!/usr/bin/env python3
"""Checks a regulator's file written as .xlsx and as CSV, column by column.

Usage: check_regulator_file.py FILE.xlsx FILE.csv
The header must be the documented columns in their order; every row of the
spreadsheet must hold, in each column, a cell of that column's type (numbers
as numbers, the dispatch day as a date, texts as texts) equal to the CSV's
field. Prints what differs and exits 1, or prints the row count and exits 0.
"""
import csv
import datetime
import io
import sys

import openpyxl

COLUMNS = [
    ("Código do produto", "number"),
    ("Descrição do produto", "text"),
    ("Caixas", "number"),
    ("Peso líquido (kg)", "number"),
    ("Expedidor", "text"),
    ("Endereço do expedidor", "text"),
    ("SIF do expedidor", "number"),
    ("Destinatário", "text"),
    ("Endereço do destinatário", "text"),
    ("Lote de abate", "number"),
    ("Rastreabilidade", "text"),
    ("Data de expedição", "date"),
    ("Tipo do documento", "text"),
    ("Número do documento", "text"),
    ("Romaneio", "number"),
]


def as_csv_text(value, kind):
    if value is None:
        return ""
    if kind == "date":
        return value.date().isoformat()
    if kind == "number":
        text = ("%.3f" % value).rstrip("0").rstrip(".")
        return text
    return str(value)


def main(xlsx_path, csv_path):
    errors = []
    sheet = openpyxl.load_workbook(xlsx_path).worksheets[0]
    rows = list(sheet.iter_rows(values_only=True))
    with open(csv_path, newline="", encoding="utf-8") as f:
        raw = f.read()
    if "\r\n" not in raw or raw.startswith("\ufeff"):
        errors.append("CSV lines must end with CR LF and carry no byte order mark")
    records = list(csv.reader(io.StringIO(raw, newline="")))
    header = [name for name, _ in COLUMNS]
    if list(rows[0]) != header:
        errors.append("xlsx header %r" % (rows[0],))
    if records[0] != header:
        errors.append("csv header %r" % (records[0],))
    if len(rows) != len(records):
        errors.append("xlsx has %d rows, csv %d" % (len(rows), len(records)))
    for number, (cells, fields) in enumerate(zip(rows[1:], records[1:]), start=2):
        for (name, kind), cell, field in zip(COLUMNS, cells, fields):
            if cell is not None:
                ok = {
                    "number": isinstance(cell, (int, float)),
                    "date": isinstance(cell, datetime.datetime),
                    "text": isinstance(cell, str),
                }[kind]
                if not ok:
                    errors.append("row %d, %s: %r is not a %s" % (number, name, cell, kind))
                    continue
            if as_csv_text(cell, kind) != field:
                errors.append("row %d, %s: xlsx %r, csv %r" % (number, name, cell, field))
    if errors:
        print("\n".join(errors[:20]))
        return 1
    print("rows=%d" % (len(rows) - 1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
