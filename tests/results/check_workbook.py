"""Prints what a reader sees in a workbook: sheet names, then per used cell of the first sheet
row, column, value type, value, number format, bold and font colour, separated by TABs."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
print("SHEETS\t" + "\t".join(book.sheetnames))
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        color = cell.font.color.rgb if cell.font.color is not None else ""
        print(f"{cell.row}\t{cell.column}\t{type(cell.value).__name__}\t{cell.value!r}\t"
              f"{cell.number_format}\t{int(bool(cell.font.bold))}\t{color}")
