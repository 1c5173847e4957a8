#!/bin/sh
# quorvel's metrics for Prometheus from a small web server, as a CGI
# program (quorvel(8), PROMETHEUS METRICS): busybox httpd runs it as
# cgi-bin/metrics of its home directory. A GET (or HEAD) request is
# answered with `quorvel -p -f -b` of the batch below and the text
# format's content type. A command or a run that fails still gives a valid
# page, whose quorvel_command_success and quorvel_last_run_success say so;
# only when quorvel cannot run or gives no metrics is the answer an HTTP
# error.
batch=${QUORVEL_METRICS_BATCH:-/etc/quorvel/metrics.batch}

# fail STATUS TEXT: an error page.
fail() {
  printf 'Status: %s\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n%s\n' "$1" "$2"
  exit 0
}

case ${REQUEST_METHOD:-GET} in
  GET | HEAD) ;;
  *) fail "405 Method Not Allowed" "only GET and HEAD" ;;
esac
# The page is read whole before the headers, which depend on it. quorvel's
# own diagnostics go to the server's error log.
page=$(quorvel -p -f -b "$batch")
status=$?
case $status in
  126 | 127) fail "500 Internal Server Error" "quorvel cannot run (status $status)" ;;
esac
# A run that ended early (a signal) has not printed its own families.
case $page in
  *"
quorvel_last_run_success "*) ;;
  *) fail "500 Internal Server Error" "quorvel gave no metrics (status $status)" ;;
esac
printf 'Content-Type: text/plain; version=0.0.4; charset=utf-8\r\n\r\n'
[ "$REQUEST_METHOD" = HEAD ] || printf '%s\n' "$page"
