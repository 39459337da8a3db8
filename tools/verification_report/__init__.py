"""The verification report: closed forms, runs, tables and the document (tools/verification)."""
