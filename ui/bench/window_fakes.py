"""Loopback stand-ins for Anthropic Messages and SerpApi Google Jobs, in their wire formats,
for the window benchmark's search run: two queries of 100 listings each, all scored strong."""
import json
from urllib.parse import parse_qs, urlparse

import harness  # on the path set by the benchmark that loads this module

QUERIES = ["senior automation engineer remote", "workflow automation engineer"]
LISTINGS_PER_QUERY = 100

PLAN = {
    "interpretation": {"target_titles": ["Automation Engineer"], "seniority": "senior", "must_have": ["Python"],
                       "nice_to_have": [], "industries_or_stage": [], "notes": "Senior automation roles."},
    "queries": [{"query": q, "location": None, "rationale": "Core title.", "tier": "primary"} for q in QUERIES],
}


def listing(query_index, i):
    return {
        "title": f"Automation Engineer {query_index * LISTINGS_PER_QUERY + i + 1}",
        "company_name": "Northwind", "location": "Remote", "via": "via LinkedIn",
        "description": "Build reliable automation across the operations platform.",
        "detected_extensions": {"posted_at": "2 days ago"},
        "apply_options": [{"title": "Apply", "link": f"https://jobs.example/{query_index}/{i}"}],
    }


def evaluations(user_text):
    jobs = json.loads(user_text[user_text.rindex("\n\nJOBS:\n") + len("\n\nJOBS:\n"):])
    return {"evaluations": [{
        "job_id": job["id"], "match_score": 60 + i % 40, "match_reasoning": "Fits.",
        "why_bullets": ["Your automation work maps to their stack", "Remote-first team", "Senior scope"],
        "salary_estimate": "$140,000–$170,000", "trust_score": 90, "trust_flags": []} for i, job in enumerate(jobs)]}


class Fakes(harness.LoopbackServer):
    """Both services on one loopback server: POST /v1/messages and GET /search.json."""

    def __init__(self):
        class Handler(harness.QuietHandler):
            def reply(self, body):
                data = json.dumps(body).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_POST(self):
                body = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
                system = body.get("system", "")
                user = body["messages"][0]["content"]
                answer = PLAN if system.startswith("You are the search strategist") else evaluations(user)
                self.reply({"id": "msg_bench", "type": "message", "role": "assistant", "model": body["model"],
                            "content": [{"type": "text", "text": json.dumps(answer)}],
                            "stop_reason": "end_turn", "usage": {"input_tokens": 10, "output_tokens": 10}})

            def do_GET(self):
                query = parse_qs(urlparse(self.path).query).get("q", [""])[0]
                index = QUERIES.index(query) if query in QUERIES else 0
                self.reply({"search_metadata": {"status": "Success"},
                            "jobs_results": [listing(index, i) for i in range(LISTINGS_PER_QUERY)]})

        super().__init__(Handler)
