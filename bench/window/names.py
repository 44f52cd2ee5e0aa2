"""What the steps know of the window: the columns and fields they use,
the count's box and the CSV commands' names."""
import datagen  # noqa: F401  (it puts the end-to-end tests' folder on the path)
from fields import KEYS, LABELS  # noqa: E402  (the fields as the program describes them)

COLUMN = {key: index for index, key in enumerate(KEYS)}  # a column's index by its file key
ITEM, NOTES = LABELS[COLUMN["ITEM"]], LABELS[COLUMN["NOTES"]]  # the editor fields used most
SORTED_BY = ("DATE", "COST")  # the columns sorted besides Item
COUNT = "Items:"  # the box beside the fields that counts the entries
EXPORT_NAME = "bench-export.csv"
IMPORT_TITLE = "Import from CSV"
EXPORT_TITLE = "Export to CSV"
