"""Prints a workbook as JSON, as openpyxl reads it: sheets in order, cells, merges, widths, styles."""
import json
import sys

import openpyxl


def rgb(colour):
    if colour is None or colour.type != "rgb" or not isinstance(colour.rgb, str):
        return None
    return colour.rgb[-6:].upper()


def cell_info(cell):
    fill = rgb(cell.fill.fgColor) if cell.fill is not None and cell.fill.fill_type == "solid" else None
    return {
        "v": cell.value,
        "t": cell.data_type,
        "fill": fill,
        "font": rgb(cell.font.color) if cell.font is not None and cell.font.color is not None else None,
        "bold": bool(cell.font.b),
        "rot": cell.alignment.textRotation or 0,
        "wrap": bool(cell.alignment.wrap_text),
        "h": cell.alignment.horizontal,
        "fmt": cell.number_format,
    }


def sheet_info(ws):
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if isinstance(cell, openpyxl.cell.cell.MergedCell):
                continue
            if cell.value is not None or cell.fill.fill_type == "solid":
                cells[cell.coordinate] = cell_info(cell)
    widths = {}
    for dim in ws.column_dimensions.values():
        if dim.customWidth and dim.width:
            for col in range(dim.min, dim.max + 1):
                widths[str(col)] = round(dim.width * 7)
    ranges = list(ws.merged_cells.ranges)
    # Overlapping merged ranges make spreadsheet programs offer to repair the file.
    overlaps = sum(
        1
        for i, a in enumerate(ranges)
        for b in ranges[i + 1 :]
        if a.min_row <= b.max_row and b.min_row <= a.max_row and a.min_col <= b.max_col and b.min_col <= a.max_col
    )
    heights = {str(r): round(d.ht / 0.75) for r, d in ws.row_dimensions.items() if d.ht is not None}
    return {
        "name": ws.title,
        "tab": rgb(ws.sheet_properties.tabColor),
        "orientation": ws.page_setup.orientation,
        # Pages wide and tall the printout is fitted to (0: as many as needed; an absent value means 1),
        # None when not fitted.
        "fit": [1 if v is None else int(v) for v in (ws.page_setup.fitToWidth, ws.page_setup.fitToHeight)]
        if ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage
        else None,
        "titleRows": ws.print_title_rows,
        "merges": sorted(str(m) for m in ranges),
        "overlaps": overlaps,
        "widths": widths,
        "heights": heights,
        "cells": cells,
    }


book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({"sheets": [sheet_info(ws) for ws in book.worksheets]}))
