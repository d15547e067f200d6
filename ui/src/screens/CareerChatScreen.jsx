export default function CareerChatScreen() {
  return <main className="mx-auto max-w-3xl p-6" />;
}
