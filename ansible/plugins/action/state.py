# The gateway's declared state applied through quorvel, on the controller:
# one batch reads what the task declares, a second sets only what differs
# (stopping at its first failing line), a third reads it back.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.quorvel.gateway.plugins.plugin_utils import quorvel as qv


class ActionModule(qv.RawAction):
    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        _valid, args = self.validate_argument_spec(argument_spec=qv.STATE_ARGSPEC)
        try:
            want = qv.desired_state(args)
        except qv.QuorvelError as err:
            return qv.fail_result(result, str(err))
        if not want:
            return qv.fail_result(result, "the task declares nothing")
        quorvel = args["quorvel"]
        try:
            current, notes, _view = qv.read_state(self._execute, quorvel, want)
        except qv.QuorvelError as err:
            return qv.fail_result(result, str(err))
        steps = qv.plan(want, current, notes)
        before = qv.shown(want, current, notes)
        result["commands"] = [line for _what, line in steps]
        result["unreadable"] = dict(notes)
        result["changed"] = bool(steps)
        result["before"] = before
        if self._task.check_mode or not steps:
            # In check mode: what the lines would set.
            after = dict(before)
            if steps:
                after.update(want)
            result["after"] = after
            if self._task.diff:
                result["diff"] = {"before": before, "after": after}
            return result

        lines = [line for _what, line in steps]
        try:
            by_line, res = qv.run_batch(self._execute, quorvel, lines, False)
        except qv.QuorvelError as err:
            return qv.fail_result(result, str(err))
        for number, line in enumerate(lines, 1):
            bad = [o for o in by_line.get(number, []) if qv.failed(o)]
            if bad or number not in by_line:
                result["failed"] = True
                result["applied"] = lines[: number - 1]
                result["not_applied"] = lines[number:]
                result["rc"] = res.get("rc")
                result["stderr"] = res.get("stderr", "")
                why = qv.failure_text(bad[0]) if bad else "no answer"
                result["msg"] = "quorvel %s: %s" % (line, why)
                if bad and bad[0].get("reason"):
                    result["reason"] = bad[0]["reason"]
                return result
        result["applied"] = lines

        try:
            after_state, after_notes, _view = qv.read_state(self._execute, quorvel, want)
        except qv.QuorvelError as err:
            return qv.fail_result(result, "after setting: " + str(err))
        after = qv.shown(want, after_state, after_notes)
        # What cannot be read back was set as declared.
        for note in after_notes:
            path = note.split(".", 2)
            if len(path) == 3:
                after[path[0]][path[1]][path[2]] = want[path[0]][path[1]][path[2]]
            elif len(path) == 2:
                after[path[0]][path[1]] = want[path[0]][path[1]]
            else:
                after[note] = want[note]
        result["after"] = after
        if self._task.diff:
            result["diff"] = {"before": before, "after": after}
        wrong = qv.mismatches(want, after_state, after_notes)
        if wrong:
            result["failed"] = True
            result["msg"] = "after setting, " + "; ".join(wrong)
        return result
