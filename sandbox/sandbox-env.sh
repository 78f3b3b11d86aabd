# Names and helpers shared by the sandbox commands (sourced, not run).
# Every sandbox lives in its own folder DIR; the names below are the same in
# each, which is harmless since each has its own cluster, socket and ini files.

sandbox_home=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project_root=$(cd "$sandbox_home/.." && pwd)

# The database name holds "SQLS": the scheduler takes such a repository for
# SQL Server and speaks that dialect to it.
sandbox_database=QxSandbox_SQLS
sandbox_dsn=QxSandbox
# The target database, a second database of the cluster with its own data
# source.
sandbox_target_database=qx_sandbox_target
sandbox_target_dsn=QxSandboxTarget
sandbox_scheduler=SANDBOX
sandbox_service=QxSandbox
# A second repository in the cluster whose name holds "Teradata": the
# scheduler takes it for Teradata and hands its jobs to the Teradata job
# manager. Its own data source, scheduler service and ini file; its
# procedures live in the schema that the ini file names as the metadata
# database, as a Teradata repository's live in its database.
sandbox_teradata_database=QxSandbox_Teradata
sandbox_teradata_dsn=QxSandboxTeradata
sandbox_teradata_service=QxSandboxTeradata
sandbox_teradata_schema=public
sandbox_user=qxadmin
psqlodbc_driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
# The source of the load sample job: a SQLite file with its own data source.
sandbox_source_dsn=QxSandboxSource
sqliteodbc_driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so

sandbox_usage() { echo "usage: $(basename "$0") DIR" >&2; exit 2; }

# sandbox_init DIR: sets sandbox_dir and the paths inside it.
sandbox_init() {
  sandbox_dir=$(realpath -m "$1")
  case "$sandbox_dir" in
    *[\'\"\$\`\\]*) echo "$(basename "$0"): the folder name must not contain quotes, \$, \` or \\: $sandbox_dir" >&2; exit 2 ;;
  esac
  cluster_dir=$sandbox_dir/cluster
  socket_dir=$cluster_dir/socket
  # A Unix socket path holds at most 107 bytes.
  local socket_file=$socket_dir/.s.PGSQL.5432
  if [ ${#socket_file} -gt 107 ]; then
    echo "$(basename "$0"): the folder path is too long for the server's socket ($socket_file); choose a shorter one" >&2
    exit 2
  fi
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$bindir" ] || { echo "$(basename "$0"): PostgreSQL client not found" >&2; exit 1; }
}

# sandbox_psql DATABASE [psql arguments]: runs psql on the sandbox cluster.
sandbox_psql() {
  local database=$1
  shift
  "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket_dir" -U "$sandbox_user" -d "$database" "$@"
}

sandbox_running() { "$project_root/scripts/pg-cluster" status "$cluster_dir"; }

sandbox_database_exists() {
  [ "$(sandbox_psql postgres -At -c "SELECT count(*) FROM pg_database WHERE datname = '${1:-$sandbox_database}'")" = 1 ]
}
