#!/usr/bin/env python3
"""The executors (tasks/) and the target operations (target/) read the
repository through its readers: no file there includes a header of
repository statement texts (repository/*Query.h, repository/*Queries.h),
calls a function such a header declares or names the access object's
statement and column classes, so that running, binding and fetching those
statements stays in repository/."""
import glob
import os
import re
import sys

text_header = re.compile(r'^repository/\w+(Query|Queries)\.h$')
declared = re.compile(r'^std::string\s+(\w+)\s*\(', re.M)


def main():
    os.chdir(sys.argv[1])
    headers = sorted(path for path in glob.glob('repository/*.h') if text_header.match(path))
    builders = set()
    for header in headers:
        with open(header, encoding='utf-8') as source:
            builders.update(declared.findall(source.read()))
    include = re.compile(r'#include\s+"(' + '|'.join(re.escape(h) for h in headers) + r')"')
    call = re.compile(r'\b(' + '|'.join(sorted(builders)) + r')\s*\(')
    statement_class = re.compile(r'\b(RepositoryStatement|BoundText|BoundInteger)\b')
    status = 0
    for root, _, names in (walked for folder in ('tasks', 'target') for walked in os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(root, name)
            if not name.endswith(('.cpp', '.h')):
                continue
            with open(path, encoding='utf-8', errors='replace') as source:
                for number, line in enumerate(source, 1):
                    code = line.split('//')[0]
                    for found in include.finditer(code):
                        print(f'statement texts included by an executor: {path}:{number}: {found.group(1)}')
                        status = 1
                    for found in call.finditer(code):
                        print(f'statement text built by an executor: {path}:{number}: {found.group(1)}')
                        status = 1
                    for found in statement_class.finditer(code):
                        print(f'repository statement run by an executor: {path}:{number}: {found.group(1)}')
                        status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
