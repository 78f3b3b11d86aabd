#!/usr/bin/env bash
# Database type codes are named once, by DatabaseType in common/DatabaseTypes.h.
# Outside common/ no source file may name a code again: a constant, enumerator
# or macro whose name contains a database's name (any letter case) and whose
# value is that database's code, as `constexpr int32_t oracle = 5;`,
# `Greenplum = 7,` or `#define QX_PDW 11`. A value that is some other number
# (`maxDb2BatchLines = 10`) is not a database type code.
set -euo pipefail
cd "$1"
source_files() { find . -path ./build\* -prune -o -path ./common -prune -o \( -name '*.h' -o -name '*.cpp' \) -print; }
source_files | xargs perl -ne '
  BEGIN {
    %code = (sqlserver => 2, db2 => 3, teradata => 4, oracle => 5, netezza => 6, greenplum => 7, hive => 8,
             multidimensional => 9, paraccel => 10, paralleldatawarehouse => 11, pdw => 11, tabular => 12,
             custom => 13);
    $found = 0;
  }
  my @pairs = /\b([A-Za-z_]\w*)\s*=\s*(\d+)\s*[,;}]/g;
  push @pairs, ($1, $2) if /^\s*#\s*define\s+([A-Za-z_]\w*)\s+(\d+)\s*$/;
  while (my ($name, $value) = splice(@pairs, 0, 2)) {
    $name = lc $name;
    for my $word (keys %code) {
      if (index($name, $word) >= 0 && $value == $code{$word}) {
        print "$ARGV:$.: names database type code $value outside DatabaseType: $_";
        $found = 1;
      }
    }
  }
  close ARGV if eof;
  END { exit $found }
'
