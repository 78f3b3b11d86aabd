#!/usr/bin/env python3
"""Repository SQL lives in repository/ and DaoLib/: no other product file
holds the text of a statement on the repository's qx_ tables or a call of
its scheduling procedures.

A C++ statement is judged by the string literals it holds, since a
statement's text is often spread over several literals and lines. Messages
that name a table ("Could not find load table in qx_load_tab. Failed ") are
not statements."""
import os
import re
import subprocess
import sys

exempt = re.compile(r'^(repository|DaoLib|tests|bench|sandbox|scripts|cmake)/')
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# The load names its own objects in a source session (a common table, a
# prepared statement, a savepoint, a temporary table) with the same prefix:
# those are no repository tables.
table = re.compile(r'qx_(?!(?:read|describe|probe|load_source|cursor|changed|state)\b)[a-z]', re.I)
keyword = re.compile(r'\b(select|from|join|where|insert|update|delete|into|values|order\s+by|group\s+by)\b', re.I)
procedure = re.compile(
    r'\b(Qx_Job_Wait|Qx_Job_Exec_\w+|Qx_Sched_Status|Qx_Job_Abort|QxParameterWrite|QxWrkAudit|QxWrkError|QxWrkTask)'
    r'\s*\(|\b(call|exec|execute)\b[^"]*\b(Qx_Job_|Qx_Sched_|QxParameterWrite|QxWrk)', re.I)
message = re.compile(r'could not|failed|error|reading|returned|not found|lookup|terminated|unreasonable|removed',
                     re.I)


def source_files():
    listed = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--', '*.cpp', '*.h'],
                            capture_output=True, text=True)
    if listed.returncode == 0:
        return listed.stdout.split()
    return [os.path.relpath(os.path.join(root, name), '.') for root, dirs, names in os.walk('.')
            if not root.startswith('./build') for name in names if name.endswith(('.cpp', '.h'))]


def repository_statements(text):
    text = re.sub(r'//[^\n]*', '', text)
    line = 1
    for statement in text.split(';'):
        texts = ' '.join(m.group(1) for m in literal.finditer(statement))
        if texts and not message.search(texts) and (
                (table.search(texts) and keyword.search(texts)) or procedure.search(texts)):
            yield line + len(statement) - len(statement.lstrip('\n')), texts.strip()
        line += statement.count('\n')


def main():
    os.chdir(sys.argv[1])
    status = 0
    for path in source_files():
        if exempt.match(path):
            continue
        with open(path, encoding='utf-8', errors='replace') as source:
            for line, texts in repository_statements(source.read()):
                print(f'repository SQL outside repository/: {path}:{line}: {texts[:160]}')
                status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
